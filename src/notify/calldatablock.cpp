/*
 * Writes a call's texts into the fixed 512-byte block at the offsets the header defines, and reads
 * such a block back field by field. Fill uses put() to cut each text so that a terminator fits
 * before the next offset. Read uses get() with a bounded reader, so a short or damaged block gives
 * empty fields instead of reads past its end.
 */
#include "notify/calldatablock.h"

#include "base/bytereader.h"
#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace notify {

namespace {

void put(std::array<std::uint8_t, CallDataBlock::Size>& block, std::size_t at, std::size_t next,
    std::string_view text)
{
    // At least one byte before `next` is left unwritten. For example, the field from 40 to 60
    // holds at most 19 bytes of text, and since the block starts zeroed, its terminator is already
    // in place.
    const std::size_t length = std::min(text.size(), next - at - 1);
    std::copy_n(text.begin(), length, block.begin() + static_cast<std::ptrdiff_t>(at));
}

// The text of the field from `at` to `next`, read through a bounded reader so that a short block
// is never read past its end.
std::string get(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t next)
{
    base::ByteReader reader(bytes);
    reader.skip(at);
    const std::span<const std::uint8_t> field = reader.bytes(next - at);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t { 0 });
    // No zero byte was found and the reader came up short, so the end of `bytes` cut the field and
    // it counts as empty. A field of full length without a zero byte is kept whole.
    if (end == field.end() && reader.ranShort())
        return {};
    return std::string(field.begin(), end);
}

} // namespace

std::array<std::uint8_t, CallDataBlock::Size> CallDataBlock::Fill(
    const callerdata::CallRecord& call, const callerdata::CallerEntry* entry)
{
    // Zero-initialised, so every terminator and every unused field is already zero.
    std::array<std::uint8_t, Size> block {};
    put(block, CallerNumberAt, CalledNumberAt, call.callerNumber());
    put(block, CalledNumberAt, CallerNameAt, call.calledNumber());
    put(block, CallerNameAt, ServiceAt, call.callerName());
    put(block, ServiceAt, RejectAt, std::to_string(call.Service));
    put(block, RejectAt, PreviousCallAt, std::to_string(call.AutoReject));
    // Without an entry, the last three fields stay all zero and read back empty.
    if (entry != nullptr) {
        put(block, PreviousCallAt, CallCountAt, std::to_string(entry->PreviousCall));
        put(block, CallCountAt, NotesAt, std::to_string(entry->CallCount));
        put(block, NotesAt, Size, entry->notes());
    }
    return block;
}

CallDataBlock::Fields CallDataBlock::Read(std::span<const std::uint8_t> bytes)
{
    return Fields {
        .callerNumber = get(bytes, CallerNumberAt, CalledNumberAt),
        .calledNumber = get(bytes, CalledNumberAt, CallerNameAt),
        .callerName = get(bytes, CallerNameAt, ServiceAt),
        .service = get(bytes, ServiceAt, RejectAt),
        .reject = get(bytes, RejectAt, PreviousCallAt),
        .previousCall = get(bytes, PreviousCallAt, CallCountAt),
        .callCount = get(bytes, CallCountAt, NotesAt),
        .notes = get(bytes, NotesAt, Size),
    };
}

} // namespace notify
