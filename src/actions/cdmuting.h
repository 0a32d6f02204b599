#pragma once

#include "platform/mediaplayers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace actions {

struct RingSettings;

// Turns the music of the desktop down while the telephone rings and up again afterwards: the
// volume of every media player is remembered and set to 0, and given back by F11, by the
// question that comes after the de-mute delay, or by itself after the delay, as the ringing
// options' DemuteMode says. When nothing was playing loud enough to be heard (every volume 0,
// or no player at all) nothing is remembered and nothing waits to be restored.
class CdMuting {
public:
    static constexpr std::size_t MaxPlayers = 20;
    static constexpr int QuestionText = 1050; // "The CD-player-volume is still on 0 (muting).\nDe-mute now ?"
    static constexpr int QuestionCaption = 101;

    CdMuting(platform::MediaPlayers& players, const RingSettings& ring);

    void MuteCd();
    void RestoreCd();
    // Called periodically, and with `askNow` by F11.
    void CheckDemute(bool askNow);

    // Volumes are remembered: the music is muted.
    bool muted() const { return m_saved.has_value(); }
    // Seconds since 1970 of the next de-mute question or de-mute; 0 for none.
    std::int64_t demuteTime() const { return m_demuteTime; }

    // The delay of a DemuteMode in seconds: modes 1 to 10 that many minutes, 11 twenty, 12 thirty;
    // modes 101 to 112 the same as 1 to 12. None for a mode without a delay.
    static std::optional<std::int64_t> Delay(std::int32_t mode);

private:
    void mute(std::vector<platform::MediaPlayers::Volume> volumes);

    platform::MediaPlayers& m_players;
    const RingSettings& m_ring;
    std::optional<std::vector<platform::MediaPlayers::Volume>> m_saved;
    // The players are being asked for their volumes; a restore meanwhile cancels the muting.
    bool m_collecting = false;
    bool m_cancelled = false;
    bool m_asking = false;
    std::int64_t m_demuteTime = 0;
};

} // namespace actions
