#pragma once

#include "platform/eventloop.h"

namespace ui {

// The program's event loop realised by Qt's: descriptors by socket notifiers, timers by precise
// QTimers, posts by queued calls on an object that the queue owns, so that what has not run yet
// dies with the queue.
class QtEventLoop final : public platform::EventLoop {
public:
    std::unique_ptr<Watch> watchReadable(int fd, std::function<void()> onReadable) override;
    std::unique_ptr<Timer> timer(std::function<void()> onTimeout) override;
    std::unique_ptr<Queue> queue(std::function<void()> onPosted) override;
    void processEvents() override;
};

} // namespace ui
