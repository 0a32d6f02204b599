#pragma once

#include "platform/eventloop.h"
#include "platform/soundplayer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Plays WAVE files through ALSA on a worker thread: the device is ALSA's "default", or the one
// named by TARVOLIN_ALSA_DEVICE. The file's header is checked before play() returns; the
// samples are streamed from the file in small blocks, so a long file is never held whole. A
// device that fails is reported through the event loop, on the program's thread.
class AlsaSoundPlayer final : public SoundPlayer {
public:
    static constexpr const char* DeviceVariable = "TARVOLIN_ALSA_DEVICE";

    explicit AlsaSoundPlayer(EventLoop& loop);
    ~AlsaSoundPlayer() override;

    bool play(const std::filesystem::path& file) override;
    void stop() override;
    void setFailureHandler(std::function<void(const std::string& file)> handler) override;

private:
    struct Playing;
    void reportFailures();

    // The worker wakes the program's thread through this descriptor, which the loop watches.
    int m_wake = -1;
    std::unique_ptr<EventLoop::Watch> m_wakeWatch;
    std::function<void(const std::string&)> m_onFailure;
    std::mutex m_failedMutex;
    std::vector<std::string> m_failed;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::thread m_worker;
};

} // namespace platform
