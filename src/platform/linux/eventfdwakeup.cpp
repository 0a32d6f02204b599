/*
 * Wakes the loop's thread through an eventfd: raise() adds one to its counter from any thread, and
 * the loop's watch reads the counter back to zero before calling onWake, so raises that pile up
 * run it once.
 */
#include "platform/linux/eventfdwakeup.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

EventFdWakeUp::EventFdWakeUp(EventLoop& loop, std::function<void()> onWake)
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_onWake(std::move(onWake))
{
    if (m_fd >= 0) {
        m_watch = loop.watchReadable(m_fd, [this] {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(m_fd, &count, sizeof count);
            m_onWake();
        });
    }
}

EventFdWakeUp::~EventFdWakeUp()
{
    // The watch ends before the descriptor closes, so the loop never watches a closed descriptor.
    m_watch.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void EventFdWakeUp::raise()
{
    if (m_fd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_fd, &one, sizeof one);
}

} // namespace platform
