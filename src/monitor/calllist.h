#pragma once

#include "callerdata/callrecord.h"
#include "callerdata/objectarray.h"

#include <cstddef>

namespace monitor {

// The calls of the main window's list: copies of CallRecord, oldest first, newest last, one
// list line per record. The list owns its copies; each is a block of its own, so a reference
// to an element stays valid while other elements come and go. There is no upper bound: the
// user trims the list, and the call list file filters it when it is loaded.
class CallList {
public:
    CallList() = default;

    std::size_t count() const { return m_records.count(); }
    bool empty() const { return m_records.empty(); }

    callerdata::CallRecord& at(std::size_t index) { return m_records.as<callerdata::CallRecord>(index); }
    const callerdata::CallRecord& at(std::size_t index) const
    {
        return m_records.as<callerdata::CallRecord>(index);
    }
    callerdata::CallRecord& last() { return at(count() - 1); }
    const callerdata::CallRecord& last() const { return at(count() - 1); }

    // Appends a copy of `record` and returns the copy.
    callerdata::CallRecord& Append(const callerdata::CallRecord& record);
    // Inserts a copy before `index` (appends when `index` is not below count()).
    callerdata::CallRecord& InsertAt(const callerdata::CallRecord& record, std::size_t index);
    // Removes the element at `index`; an index outside the list is ignored.
    void RemoveAt(std::size_t index) { m_records.RemoveAt(index); }
    void Clear() { m_records.Clear(); }

private:
    callerdata::ObjectArray m_records { callerdata::CallRecord::Size };
};

} // namespace monitor
