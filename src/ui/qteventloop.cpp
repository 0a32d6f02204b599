/*
 * Provides the platform event loop through Qt: readable descriptors are watched by socket
 * notifiers, timers are QTimers, and posts are queued calls. Each object keeps its Qt object as a
 * member, so destroying the object ends the callbacks that were connected to it. processEvents
 * lets a waiting loop run Qt's events without spinning.
 */
#include "ui/qteventloop.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

namespace ui {

namespace {

class QtWatch final : public platform::EventLoop::Watch {
public:
    QtWatch(int fd, std::function<void()> onReadable)
        : m_notifier(fd, QSocketNotifier::Read)
    {
        // The notifier is also the connection's context, so the handler cannot run after the watch
        // is gone.
        QObject::connect(&m_notifier, &QSocketNotifier::activated, &m_notifier,
            [handler = std::move(onReadable)] { handler(); });
    }
    // A disabled watch keeps the descriptor but stops reporting it until it is enabled again.
    void setEnabled(bool enabled) override { m_notifier.setEnabled(enabled); }

private:
    QSocketNotifier m_notifier;
};

class QtTimer final : public platform::EventLoop::Timer {
public:
    explicit QtTimer(std::function<void()> onTimeout)
    {
        // A precise timer keeps to the millisecond, where Qt's coarse default may be off by up to
        // 5% of the interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(
            &m_timer, &QTimer::timeout, &m_timer, [handler = std::move(onTimeout)] { handler(); });
    }
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    // A stopped timer reports 0, whatever interval it last ran with.
    int period() const override { return m_timer.isActive() ? m_timer.interval() : 0; }

private:
    QTimer m_timer;
};

class QtQueue final : public platform::EventLoop::Queue {
public:
    explicit QtQueue(std::function<void()> onPosted)
        : m_handler(std::move(onPosted))
    {
    }
    // A queued call on the queue's own object: Qt drops it when the object goes first.
    void post() override
    {
        // Each post queues one call, so three posts before the loop runs call the handler three
        // times.
        QMetaObject::invokeMethod(
            &m_context, [this] { m_handler(); }, Qt::QueuedConnection);
    }

private:
    std::function<void()> m_handler;
    QObject m_context;
};

} // namespace

std::unique_ptr<platform::EventLoop::Watch> QtEventLoop::watchReadable(
    int fd, std::function<void()> onReadable)
{
    return std::make_unique<QtWatch>(fd, std::move(onReadable));
}

std::unique_ptr<platform::EventLoop::Timer> QtEventLoop::timer(std::function<void()> onTimeout)
{
    return std::make_unique<QtTimer>(std::move(onTimeout));
}

std::unique_ptr<platform::EventLoop::Queue> QtEventLoop::queue(std::function<void()> onPosted)
{
    return std::make_unique<QtQueue>(std::move(onPosted));
}

void QtEventLoop::processEvents()
{
    // Waits a little for the next event, so that a wait loop does not spin; the short timer
    // bounds the wait when nothing comes.
    QTimer wake;
    wake.setSingleShot(true);
    // If no event comes, the timer's own event ends the wait after at most about 10 ms.
    wake.start(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace ui
