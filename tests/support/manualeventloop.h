#pragma once

#include "platform/eventloop.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>

namespace testsupport {

// An event loop that a test turns by hand: it records what is watched and how the timer is set,
// keeps posts until the test runs them, and counts processEvents() (a wait loop's turn).
class ManualEventLoop final : public platform::EventLoop {
public:
    std::unique_ptr<Watch> watchReadable(int fd, std::function<void()> onReadable) override
    {
        return std::make_unique<ManualWatch>(*this, fd, std::move(onReadable));
    }
    std::unique_ptr<Timer> timer(std::function<void()> onTimeout) override
    {
        return std::make_unique<ManualTimer>(*this, std::move(onTimeout));
    }
    std::unique_ptr<Queue> queue(std::function<void()> onPosted) override
    {
        return std::make_unique<ManualQueue>(*this, std::move(onPosted));
    }
    void processEvents() override
    {
        ++eventsProcessed;
        if (onProcessEvents)
            onProcessEvents();
    }

    // The highest descriptor that is watched, -1 when none is.
    int watchedDescriptor() const { return m_watches.empty() ? -1 : m_watches.rbegin()->first; }
    bool watchEnabled(int fd) const
    {
        auto watch = m_watches.find(fd);
        return watch != m_watches.end() && watch->second->enabled;
    }
    // Reports `fd` readable, as the loop does when data waits; false when nobody listens.
    bool fire(int fd)
    {
        auto watch = m_watches.find(fd);
        if (watch == m_watches.end() || !watch->second->enabled)
            return false;
        auto handler = watch->second->handler;
        handler();
        return true;
    }
    // The period of the timer made last, 0 while it is stopped.
    int timerPeriod() const { return m_timerPeriod; }
    // Lets every running timer expire once, as its period passing would; a timer stopped or
    // ended by another's handler does not fire. False when no timer ran.
    bool expireTimers()
    {
        bool fired = false;
        const std::set<ManualTimer*> timers = m_timers;
        for (ManualTimer* timer : timers) {
            if (m_timers.contains(timer) && timer->running > 0) {
                auto handler = timer->handler;
                handler();
                fired = true;
            }
        }
        return fired;
    }

    bool hasPosts() const { return !m_posts.empty(); }
    // Runs the oldest post.
    void runOnePost()
    {
        ManualQueue* queue = m_posts.front();
        m_posts.pop_front();
        auto handler = queue->handler;
        handler();
    }
    // Runs the posts, those they post in turn included.
    void runPosted()
    {
        while (hasPosts())
            runOnePost();
    }

    int eventsProcessed = 0;
    std::function<void()> onProcessEvents;

private:
    struct ManualWatch final : Watch {
        ManualWatch(ManualEventLoop& owner, int descriptor, std::function<void()> onReadable)
            : loop(owner)
            , fd(descriptor)
            , handler(std::move(onReadable))
        {
            loop.m_watches[fd] = this;
        }
        ~ManualWatch() override
        {
            if (auto it = loop.m_watches.find(fd); it != loop.m_watches.end() && it->second == this)
                loop.m_watches.erase(it);
        }
        void setEnabled(bool on) override { enabled = on; }
        ManualEventLoop& loop;
        int fd;
        std::function<void()> handler;
        bool enabled = true;
    };
    struct ManualTimer final : Timer {
        ManualTimer(ManualEventLoop& owner, std::function<void()> onTimeout)
            : loop(owner)
            , handler(std::move(onTimeout))
        {
            loop.m_timers.insert(this);
        }
        ~ManualTimer() override
        {
            loop.m_timerPeriod = 0;
            loop.m_timers.erase(this);
        }
        void start(int milliseconds) override
        {
            loop.m_timerPeriod = milliseconds;
            running = milliseconds;
        }
        void stop() override
        {
            loop.m_timerPeriod = 0;
            running = 0;
        }
        int period() const override { return loop.m_timerPeriod; }
        ManualEventLoop& loop;
        std::function<void()> handler;
        int running = 0;
    };
    struct ManualQueue final : Queue {
        ManualQueue(ManualEventLoop& owner, std::function<void()> onPosted)
            : loop(owner)
            , handler(std::move(onPosted))
        {
        }
        // What was posted and has not run dies with the queue.
        ~ManualQueue() override { std::erase(loop.m_posts, this); }
        void post() override { loop.m_posts.push_back(this); }
        ManualEventLoop& loop;
        std::function<void()> handler;
    };

    std::map<int, ManualWatch*> m_watches;
    int m_timerPeriod = 0;
    std::set<ManualTimer*> m_timers;
    std::deque<ManualQueue*> m_posts;
};

} // namespace testsupport
