#pragma once

#include "platform/eventloop.h"

#include <functional>
#include <memory>

namespace platform {

// Lets another thread wake the event loop's thread: raise() may be called on any thread, and
// `onWake` then runs once on the loop's thread for all the raises since it last ran.
class EventFdWakeUp {
public:
    EventFdWakeUp(EventLoop& loop, std::function<void()> onWake);
    ~EventFdWakeUp();
    EventFdWakeUp(const EventFdWakeUp&) = delete;
    EventFdWakeUp& operator=(const EventFdWakeUp&) = delete;

    void raise();

private:
    int m_fd;
    std::function<void()> m_onWake;
    std::unique_ptr<EventLoop::Watch> m_watch;
};

} // namespace platform
