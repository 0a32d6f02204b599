#include "actions/cdmuting.h"

#include "actions/ringsettings.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "platform/services.h"
#include "platform/stringtable.h"

#include <algorithm>
#include <utility>

namespace actions {

namespace {

constexpr std::int32_t AutomaticModes = 100;
constexpr std::int32_t LastMode = 112;
// After a No to the question for a mode without a delay of its own, it comes again after this.
constexpr std::int64_t AskAgainDelay = 3 * 60;

std::int64_t now()
{
    return platform::services().clock->now();
}

} // namespace

CdMuting::CdMuting(platform::MediaPlayers& players, const RingSettings& ring)
    : m_players(players)
    , m_ring(ring)
{
}

std::optional<std::int64_t> CdMuting::Delay(std::int32_t mode)
{
    if (mode > AutomaticModes)
        mode -= AutomaticModes;
    if (mode >= 1 && mode <= 10)
        return std::int64_t { mode } * 60;
    if (mode == 11)
        return 20 * 60;
    if (mode == 12)
        return 30 * 60;
    return std::nullopt;
}

void CdMuting::MuteCd()
{
    if (m_saved || m_collecting)
        return;
    m_collecting = true;
    m_cancelled = false;
    m_players.collectVolumes(MaxPlayers, [this](std::vector<platform::MediaPlayers::Volume> volumes) {
        m_collecting = false;
        mute(std::move(volumes));
    });
}

void CdMuting::mute(std::vector<platform::MediaPlayers::Volume> volumes)
{
    // Restored (F11) while the players were still being asked: the music stays as it is.
    if (std::exchange(m_cancelled, false))
        return;
    const bool playing = std::any_of(volumes.begin(), volumes.end(), [](const auto& v) { return v.volume > 0; });
    if (!playing)
        return;
    for (const platform::MediaPlayers::Volume& player : volumes) {
        if (player.volume > 0)
            m_players.setVolume(player.player, 0);
    }
    m_saved = std::move(volumes);
    m_demuteTime = 0;
    if (const auto delay = Delay(m_ring.DemuteMode))
        m_demuteTime = now() + *delay;
}

void CdMuting::RestoreCd()
{
    if (m_collecting)
        m_cancelled = true;
    if (!m_saved)
        return;
    for (const platform::MediaPlayers::Volume& player : *m_saved) {
        if (player.volume > 0)
            m_players.setVolume(player.player, player.volume);
    }
    m_saved.reset();
    m_demuteTime = 0;
}

void CdMuting::CheckDemute(bool askNow)
{
    if (m_asking || !m_saved)
        return;
    // F11 asks whenever the music is muted; the timer only once the de-mute time has come.
    if (!askNow && (m_demuteTime == 0 || now() < m_demuteTime))
        return;
    const std::int32_t mode = m_ring.DemuteMode;
    if (mode < 0 || mode > LastMode)
        return;
    if (askNow || mode <= AutomaticModes) {
        const platform::StringTable& strings = *platform::services().strings;
        m_asking = true;
        const platform::MessageAnswer answer = platform::services().messageBox->show(strings.text(QuestionText),
            strings.text(QuestionCaption), platform::MessageIcon::Question, platform::MessageButtons::YesNo);
        m_asking = false;
        if (answer != platform::MessageAnswer::Yes) {
            // By hand only (mode 0): F11 asks again, the timer does not.
            m_demuteTime = mode == 0 ? 0 : now() + Delay(mode).value_or(AskAgainDelay);
            return;
        }
    }
    RestoreCd();
}

} // namespace actions
