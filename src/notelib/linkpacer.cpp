/*
 * Timed waits for the link's worker that end early on a stop request or a nudge. Both flags sit
 * behind one mutex and condition variable, so a nudge or stop given just before a pause still ends
 * that pause.
 */
#include "notelib/linkpacer.h"

#include <condition_variable>
#include <mutex>

namespace notelib {

struct LinkPacer::State {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool nudged = false;
};

LinkPacer::LinkPacer()
    : m_state(std::make_unique<State>())
{
}

LinkPacer::~LinkPacer() = default;

bool LinkPacer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock lock(m_state->mutex);
    // The predicate is checked before any waiting, so a nudge already given makes this pause
    // return at once.
    m_state->wake.wait_for(lock, duration, [this] { return m_state->stop || m_state->nudged; });
    // Each nudge ends only one pause, while the stop flag stays set until reset().
    m_state->nudged = false;
    return !m_state->stop;
}

void LinkPacer::nudge()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->nudged = true;
    }
    m_state->wake.notify_all();
}

void LinkPacer::requestStop()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
}

void LinkPacer::reset()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->stop = false;
}

bool LinkPacer::stopRequested() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->stop;
}

} // namespace notelib
