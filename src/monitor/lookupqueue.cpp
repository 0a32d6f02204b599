#include "monitor/lookupqueue.h"

namespace monitor {

std::optional<CallRecord> LookupQueue::Pop()
{
    if (m_calls.empty())
        return std::nullopt;
    CallRecord record = m_calls.at(0);
    m_calls.RemoveAt(0);
    return record;
}

} // namespace monitor
