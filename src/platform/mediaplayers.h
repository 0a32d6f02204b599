#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The media players of the desktop whose volume the program turns down while the telephone
// rings (MPRIS players on the session bus). Asking is asynchronous: a player that is slow to
// answer never holds up the program.
class MediaPlayers {
public:
    // A player by its bus name and its volume (0.0 to 1.0; 0 when it could not be read).
    struct Volume {
        std::string player;
        double volume = 0;
    };
    using VolumesHandler = std::function<void(std::vector<Volume>)>;

    virtual ~MediaPlayers() = default;
    // Asks every player for its volume, at most `limit` players in the order of their names;
    // `done` gets the answers once all have come (an empty list when there is no player).
    // A new request drops the one still running; `done` is never called after the object
    // has gone.
    virtual void collectVolumes(std::size_t limit, VolumesHandler done) = 0;
    // Sets a player's volume; what the player makes of it is not waited for.
    virtual void setVolume(const std::string& player, double volume) = 0;
};

// A desktop without players: every volume list is empty.
class NoMediaPlayers final : public MediaPlayers {
public:
    void collectVolumes(std::size_t, VolumesHandler done) override { done({}); }
    void setVolume(const std::string&, double) override { }
};

} // namespace platform
