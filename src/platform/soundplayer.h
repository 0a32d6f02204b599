#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

// Plays WAVE files while the program goes on: a new sound ends the one playing. The Linux
// realisation plays through ALSA on a thread of its own.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing `file`. False when it cannot be played: missing, unreadable, or not a WAVE
    // file of a form the player knows. The sound device is opened while playing: a failure
    // there is reported to the failure handler later, on the program's thread.
    virtual bool play(const std::filesystem::path& file) = 0;
    // Stops what is playing.
    virtual void stop() = 0;
    // Told of a file that could not be played once it had started (the device failed), with
    // the file's name.
    virtual void setFailureHandler(std::function<void(const std::string& file)> handler) = 0;
};

} // namespace platform
