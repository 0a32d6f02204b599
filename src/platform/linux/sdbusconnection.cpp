#include "platform/linux/sdbusconnection.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <time.h>

namespace platform {

namespace {

// While sd-bus has output waiting for room in the socket, it is retried this often.
constexpr int WriteRetryMilliseconds = 10;

std::uint64_t monotonicMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u
        + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

void trace(const char* what, int error)
{
    // Absent buses are normal (a login without a desktop session); the reason is told only
    // to who asks for it.
    if (std::getenv("TARVOLIN_DBUS_TRACE") != nullptr)
        std::fprintf(stderr, "tarvol32: session bus: %s (%d)\n", what, error);
}

} // namespace

std::unique_ptr<SdBusConnection> SdBusConnection::openSession(EventLoop& loop)
{
    sd_bus* bus = nullptr;
    if (const int result = sd_bus_open_user(&bus); result < 0) {
        trace("no connection", result);
        return nullptr;
    }
    return std::unique_ptr<SdBusConnection>(new SdBusConnection(loop, bus));
}

SdBusConnection::SdBusConnection(EventLoop& loop, sd_bus* bus)
    : m_bus(bus)
{
    m_watch = loop.watchReadable(fileDescriptor(), [this] { process(); });
    m_timer = loop.timer([this] { process(); });
    m_flush = loop.queue([this] { process(); });
    // The connection's greeting (authentication, Hello) is still to be exchanged.
    flushSoon();
}

SdBusConnection::~SdBusConnection()
{
    m_watch.reset();
    m_timer.reset();
    m_flush.reset();
    // Closes without flushing: flushing waits for the bus daemon to take the output, and a
    // program that ends must not hang on it. The daemon gives up our names when we go.
    sd_bus_close_unref(m_bus);
}

int SdBusConnection::fileDescriptor() const
{
    return sd_bus_get_fd(m_bus);
}

void SdBusConnection::flushSoon()
{
    if (open())
        m_flush->post();
}

void SdBusConnection::process()
{
    if (!open() || m_processing)
        return;
    m_processing = true;
    for (;;) {
        const int result = sd_bus_process(m_bus, nullptr);
        if (result < 0) {
            trace("connection lost", result);
            m_processing = false;
            close();
            return;
        }
        if (result == 0)
            break;
    }
    m_processing = false;
    rearm();
}

void SdBusConnection::rearm()
{
    const int events = sd_bus_get_events(m_bus);
    if (events < 0) {
        close();
        return;
    }
    int wait = -1;
    if ((events & POLLOUT) != 0)
        wait = WriteRetryMilliseconds;
    std::uint64_t deadline = 0;
    if (sd_bus_get_timeout(m_bus, &deadline) >= 0 && deadline != std::numeric_limits<std::uint64_t>::max()) {
        const std::uint64_t now = monotonicMicroseconds();
        const std::uint64_t microseconds = deadline > now ? deadline - now : 0;
        // At least a millisecond, so that a deadline just reached is not a busy loop.
        const auto milliseconds = static_cast<int>(
            std::clamp<std::uint64_t>((microseconds + 999) / 1000, 1, std::numeric_limits<int>::max()));
        wait = wait < 0 ? milliseconds : std::min(wait, milliseconds);
    }
    if (wait < 0)
        m_timer->stop();
    else if (m_timer->period() != wait)
        m_timer->start(wait);
}

void SdBusConnection::close()
{
    m_closed = true;
    m_watch->setEnabled(false);
    m_timer->stop();
}

} // namespace platform
