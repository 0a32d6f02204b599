#pragma once

#include <functional>
#include <memory>

namespace platform {

// The program's one event loop as logic sees it: the descriptors it watches, its timers and
// the work posted to run after the current event. Every descriptor the program waits on goes
// through it, so that nothing below the window opens a loop of its own. The program realises it
// with Qt's loop; tests drive one by hand.
//
// What the loop hands out stops when it is destroyed: a watch no longer reports, a timer no
// longer fires, and what was posted to a queue and has not run yet is dropped. So an object
// that keeps its registrations as members can never be called after its end.
class EventLoop {
public:
    class Watch {
    public:
        virtual ~Watch() = default;
        // A disabled watch does not report until it is enabled again.
        virtual void setEnabled(bool enabled) = 0;
    };

    class Timer {
    public:
        virtual ~Timer() = default;
        // Fires every `milliseconds` until stopped.
        virtual void start(int milliseconds) = 0;
        virtual void stop() = 0;
        // The period while it runs, 0 while it is stopped.
        virtual int period() const = 0;
    };

    class Queue {
    public:
        virtual ~Queue() = default;
        // The queue's handler runs once for this post, after the events already waiting.
        virtual void post() = 0;
    };

    virtual ~EventLoop() = default;

    // Reports `fd` readable until the watch ends.
    virtual std::unique_ptr<Watch> watchReadable(int fd, std::function<void()> onReadable) = 0;
    virtual std::unique_ptr<Timer> timer(std::function<void()> onTimeout) = 0;
    virtual std::unique_ptr<Queue> queue(std::function<void()> onPosted) = 0;
    // Handles the events that are waiting, waiting a little for one when there are none (the
    // wait loops of announcements and the line check call it).
    virtual void processEvents() = 0;
};

} // namespace platform
