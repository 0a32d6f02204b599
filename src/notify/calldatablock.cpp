#include "notify/calldatablock.h"

#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace notify {

namespace {

void put(std::array<std::uint8_t, CallDataBlock::Size>& block, std::size_t at, std::size_t next, std::string_view text)
{
    const std::size_t length = std::min(text.size(), next - at - 1);
    std::copy_n(text.begin(), length, block.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::array<std::uint8_t, CallDataBlock::Size> CallDataBlock::Fill(
    const callerdata::CallRecord& call, const callerdata::CallerEntry* entry)
{
    std::array<std::uint8_t, Size> block {};
    put(block, CallerNumberAt, CalledNumberAt, call.callerNumber());
    put(block, CalledNumberAt, CallerNameAt, call.calledNumber());
    put(block, CallerNameAt, ServiceAt, call.callerName());
    put(block, ServiceAt, RejectAt, std::to_string(call.Service));
    put(block, RejectAt, PreviousCallAt, std::to_string(call.AutoReject));
    if (entry != nullptr) {
        put(block, PreviousCallAt, CallCountAt, std::to_string(entry->PreviousCall));
        put(block, CallCountAt, NotesAt, std::to_string(entry->CallCount));
        put(block, NotesAt, Size, entry->notes());
    }
    return block;
}

} // namespace notify
