#pragma once

#include <cstdint>
#include <span>

namespace monitor {

// The recorder of an announcement (a call to oneself while the recording dialog is open): told
// when the connection starts and ends, and given every received block in between.
class AnnouncementRecorder {
public:
    virtual ~AnnouncementRecorder() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // True while a recording file is open.
    virtual bool isOpen() const = 0;
    virtual void store(std::span<const std::uint8_t> data) = 0;
};

} // namespace monitor
