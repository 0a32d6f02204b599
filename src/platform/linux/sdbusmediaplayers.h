#pragma once

#include "platform/mediaplayers.h"

#include <memory>
#include <string>
#include <vector>

struct sd_bus_message;
struct sd_bus_slot;

namespace platform {

class SdBusConnection;

// The MPRIS players of the session bus (every name "org.mpris.MediaPlayer2.*"): the bus is
// asked for its names, then each player for the property Volume of its
// org.mpris.MediaPlayer2.Player object, all asynchronously; a player that answers with an
// error counts as volume 0. Setting a volume is a Properties.Set whose answer is not waited for.
class SdBusMediaPlayers final : public MediaPlayers {
public:
    static constexpr const char* NamePrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";

    // `bus` may be null (no session bus): no player is ever found.
    explicit SdBusMediaPlayers(SdBusConnection* bus);
    ~SdBusMediaPlayers() override;
    SdBusMediaPlayers(const SdBusMediaPlayers&) = delete;
    SdBusMediaPlayers& operator=(const SdBusMediaPlayers&) = delete;

    void collectVolumes(std::size_t limit, VolumesHandler done) override;
    void setVolume(const std::string& player, double volume) override;

private:
    struct Callbacks;
    // An outstanding call: the list of names (index none) or one player's volume.
    struct Call {
        SdBusMediaPlayers* owner;
        std::size_t index;
        sd_bus_slot* slot = nullptr;
    };
    static constexpr std::size_t NamesCall = static_cast<std::size_t>(-1);

    bool call(std::size_t index, const char* destination, const char* path, const char* interface,
        const char* member, const char* types, const char* first, const char* second);
    void takeNames(sd_bus_message* message);
    void takeVolume(std::size_t index, sd_bus_message* message);
    void dropCalls();
    void finishWhenAnswered();

    SdBusConnection* m_bus;
    VolumesHandler m_done;
    std::size_t m_limit = 0;
    std::vector<Volume> m_volumes;
    std::vector<std::unique_ptr<Call>> m_calls;
    std::size_t m_waiting = 0;
};

} // namespace platform
