#pragma once

#include "platform/eventloop.h"

#include <memory>

struct sd_bus;

namespace platform {

// The program's connection to the user's session bus (DBUS_SESSION_BUS_ADDRESS), made with
// sd-bus and driven by the program's event loop: the connection's descriptor is watched, the
// timeout sd-bus asks for runs as a timer, and each turn handles every message that has
// arrived before it gives the loop back. Nothing here has a thread or a loop of its own, and
// nothing waits for the bus: the users of the connection send asynchronous calls only.
//
// The event loop's watches report readability alone. When sd-bus has output it could not
// write at once (the socket was full) it asks for writability; a short timer stands in for
// that and retries until the output has gone.
//
// A session without a bus, or a bus that goes away, leaves the connection inert: the features
// that use it are simply not there, and nothing waits or fails loudly.
class SdBusConnection {
public:
    // Connects to the session bus; empty when there is none.
    static std::unique_ptr<SdBusConnection> openSession(EventLoop& loop);

    ~SdBusConnection();
    SdBusConnection(const SdBusConnection&) = delete;
    SdBusConnection& operator=(const SdBusConnection&) = delete;

    sd_bus* bus() const { return m_bus; }
    // The descriptor the event loop watches.
    int fileDescriptor() const;
    // False once the bus has gone away.
    bool open() const { return m_bus != nullptr && !m_closed; }

    // Has the messages queued since the last turn sent and re-arms the watch and the timer.
    // Users call it after they queue a message, as they do from outside a turn.
    void flushSoon();

    // One turn: reads, dispatches and writes until sd-bus has nothing more to do, then waits
    // for what it asks for next.
    void process();

private:
    SdBusConnection(EventLoop& loop, sd_bus* bus);
    void rearm();
    void close();

    sd_bus* m_bus;
    bool m_closed = false;
    // A handler of a message may open a nested event loop (a modal message box in debug
    // mode); sd-bus takes no second turn inside the first, so such a turn waits for the first.
    bool m_processing = false;
    std::unique_ptr<EventLoop::Watch> m_watch;
    std::unique_ptr<EventLoop::Timer> m_timer;
    std::unique_ptr<EventLoop::Queue> m_flush;
};

} // namespace platform
