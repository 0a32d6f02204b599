/*
 * Both members pass the record's address to the object array and cast the element pointer it
 * returns back to a CallRecord.
 */
#include "monitor/calllist.h"

namespace monitor {

callerdata::CallRecord& CallList::Append(const callerdata::CallRecord& record)
{
    return *static_cast<callerdata::CallRecord*>(m_records.Add(&record));
}

callerdata::CallRecord& CallList::InsertAt(const callerdata::CallRecord& record, std::size_t index)
{
    return *static_cast<callerdata::CallRecord*>(m_records.InsertAt(&record, index));
}

} // namespace monitor
