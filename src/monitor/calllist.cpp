#include "monitor/calllist.h"

namespace monitor {

CallRecord& CallList::Append(const CallRecord& record)
{
    return *static_cast<CallRecord*>(m_records.Add(&record));
}

CallRecord& CallList::InsertAt(const CallRecord& record, std::size_t index)
{
    return *static_cast<CallRecord*>(m_records.InsertAt(&record, index));
}

} // namespace monitor
