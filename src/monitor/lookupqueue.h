#pragma once

#include "monitor/calllist.h"

#include <cstddef>
#include <optional>

namespace monitor {

// The calls waiting for a lookup on the telephone-directory CD, oldest first: copies of their
// records, taken one by one as the CD program answers.
class LookupQueue {
public:
    std::size_t count() const { return m_calls.count(); }
    bool empty() const { return m_calls.empty(); }

    // Queues a copy of `record` behind the others.
    void Push(const callerdata::CallRecord& record) { m_calls.Append(record); }
    // The oldest waiting call; the queue must not be empty.
    const callerdata::CallRecord& Front() const { return m_calls.at(0); }
    // Takes the oldest waiting call out of the queue; none when the queue is empty.
    std::optional<callerdata::CallRecord> Pop();
    void Clear() { m_calls.Clear(); }

private:
    CallList m_calls;
};

} // namespace monitor
