/*
 * Pops the oldest waiting call record, copying it out before it leaves the queue.
 */
#include "monitor/lookupqueue.h"

namespace monitor {

std::optional<callerdata::CallRecord> LookupQueue::Pop()
{
    // An empty queue gives no record instead of reading entry 0.
    if (m_calls.empty())
        return std::nullopt;
    callerdata::CallRecord record = m_calls.at(0);
    m_calls.RemoveAt(0);
    return record;
}

} // namespace monitor
