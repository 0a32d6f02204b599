/*
 * Stores the call list as a 32-bit count followed by raw records and reads it back filtered. A
 * Selection built from the settings decides which records a load keeps: the last N by file
 * position, or those whose call time falls on today's (and yesterday's) local date. Load and
 * Decode skip the records before the selection's first index, then pass blocks of up to fifty
 * records to a RecordSink. The sink cuts each block into records, clears their directory fields
 * and appends those the selection takes. Save writes the encoded image as a whole-file replace,
 * and LinkDirectory looks up directory entries for loaded records again.
 */
#include "monitor/calllistfile.h"

#include "base/bytereader.h"
#include "base/bytewriter.h"
#include "callerdata/callerdirectory.h"
#include "callerdata/linefile.h"
#include "callerdata/settings.h"
#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace monitor {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// The count field is a little-endian 32-bit number, read and written as the CAPI messages are.
std::int32_t readCount(std::span<const std::byte, CallListFile::CountSize> bytes)
{
    const std::span<const std::uint8_t> field(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return static_cast<std::int32_t>(base::ByteReader(field).u32());
}

std::array<std::byte, CallListFile::CountSize> countBytes(std::int32_t count)
{
    std::array<std::byte, CallListFile::CountSize> bytes {};
    base::ByteWriter(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()))
        .u32(static_cast<std::uint32_t>(count));
    return bytes;
}

// Year plus day of year identifies a date on its own, so month and day of month need no
// comparison.
bool sameDate(const std::tm& a, const std::tm& b)
{
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// Takes the records of one block read from the file: every complete record is offered to the
// selection; a partial one at the end is what the file was cut off in.
class RecordSink {
public:
    RecordSink(const CallListFile::Selection& selection, std::int32_t storedCount, std::int64_t firstIndex,
        CallList& list)
        : m_selection(selection)
        , m_storedCount(storedCount)
        , m_index(firstIndex)
        , m_list(list)
    {
    }

    void take(std::span<const std::byte> chunk)
    {
        // The loop stops once fewer than a whole record's bytes remain; that tail is dropped, not
        // carried over to the next block.
        while (chunk.size() >= callerdata::CallRecord::Size) {
            callerdata::CallRecord record
                = callerdata::CallRecord::FromBytes(chunk.first<callerdata::CallRecord::Size>());
            chunk = chunk.subspan(callerdata::CallRecord::Size);
            record.DirectoryEntry = 0u;
            std::memset(record.Reserved1, 0, sizeof record.Reserved1);
            // The index advances for every record read, taken or not, so LastCalls compares file
            // positions rather than the number appended.
            if (m_selection.takes(m_index, m_storedCount, record)) {
                m_list.Append(record);
                ++m_appended;
            }
            ++m_index;
        }
    }

    std::size_t appended() const { return m_appended; }

private:
    const CallListFile::Selection& m_selection;
    std::int32_t m_storedCount;
    std::int64_t m_index;
    CallList& m_list;
    std::size_t m_appended = 0;
};

} // namespace

CallListFile::Selection CallListFile::Selection::LastCalls(std::int64_t count)
{
    // A count of zero or below becomes Nothing, so Load returns before it opens the file.
    if (count <= 0)
        return Nothing();
    Selection selection(Kind::LastCalls);
    selection.m_count = count;
    return selection;
}

CallListFile::Selection CallListFile::Selection::Days(Kind kind, const platform::Clock& clock)
{
    if (kind != Kind::Today && kind != Kind::TodayAndYesterday)
        return Nothing();
    // Only the pointer to the clock is kept, so the clock must outlive the selection. Today and
    // yesterday are fixed here, once, not at each record.
    Selection selection(kind);
    selection.m_clock = &clock;
    const std::int64_t now = clock.now();
    selection.m_today = clock.localTime(now);
    selection.m_yesterday = clock.localTime(now - SecondsPerDay);
    return selection;
}

CallListFile::Selection CallListFile::Selection::FromSettings(
    const callerdata::Settings& settings, const platform::Clock& clock)
{
    // A zero LoadCallsByChoice selects by count; any other value uses LoadCallsChoice, where an
    // unknown value loads nothing.
    if (settings.LoadCallsByChoice == 0)
        return LastCalls(settings.LoadCallsCount);
    switch (settings.LoadCallsChoice) {
    case 1:
        return Days(Kind::Today, clock);
    case 2:
        return Days(Kind::TodayAndYesterday, clock);
    default:
        return Nothing();
    }
}

std::int64_t CallListFile::Selection::firstIndex(std::int32_t storedCount) const
{
    // Example: 120 stored and the last 50 wanted gives 70; 200 wanted gives 0. Date selections
    // always start at 0, since every record's time must be checked.
    if (m_kind != Kind::LastCalls || m_count >= storedCount)
        return 0;
    return std::int64_t { storedCount } - m_count;
}

bool CallListFile::Selection::takes(
    std::int64_t index, std::int32_t storedCount, const callerdata::CallRecord& record) const
{
    switch (m_kind) {
    case Kind::Nothing:
        return false;
    case Kind::LastCalls:
        return index >= firstIndex(storedCount);
    case Kind::Today:
    case Kind::TodayAndYesterday:
        return onSelectedDay(record.CallTime);
    }
    // Reached only for a value outside the enumerators.
    return false;
}

bool CallListFile::Selection::onSelectedDay(std::uint32_t callTime) const
{
    const std::tm date = m_clock->localTime(callTime);
    return sameDate(date, m_today) || (m_kind == Kind::TodayAndYesterday && sameDate(date, m_yesterday));
}

bool CallListFile::Save(const std::filesystem::path& file, const CallList& list)
{
    return callerdata::LineFile::ReplaceWhole(file, Encode(list));
}

std::vector<std::byte> CallListFile::Encode(const CallList& list)
{
    // The count is capped at the largest int32, so the field never turns negative; elements past
    // the cap are not written.
    const std::size_t count = std::min<std::size_t>(
        list.count(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    std::vector<std::byte> bytes;
    bytes.reserve(CountSize + count * callerdata::CallRecord::Size);
    const auto countField = countBytes(static_cast<std::int32_t>(count));
    bytes.insert(bytes.end(), countField.begin(), countField.end());
    for (std::size_t i = 0; i < count; ++i) {
        const auto record = list.at(i).bytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::size_t CallListFile::Load(const std::filesystem::path& file, const Selection& selection, CallList& list)
{
    list.Clear();
    if (selection.takesNothing())
        return 0;
    callerdata::LineFile in;
    // A missing or unreadable file returns 0 with the list already cleared.
    if (!in.Open(file, callerdata::LineFile::Mode::Read))
        return 0;
    std::array<std::byte, CountSize> countField {};
    if (in.Read(countField) != CountSize)
        return 0;
    const std::int32_t storedCount = readCount(countField);

    // The records before the first one that can be taken are not read at all.
    const std::int64_t first = selection.firstIndex(storedCount);
    // Example: first 70 seeks to 4 + 70 × 146 = 10224. A failed seek leaves the list empty.
    if (first > 0
        && !in.Seek(static_cast<std::int64_t>(CountSize)
                + first * static_cast<std::int64_t>(callerdata::CallRecord::Size),
            callerdata::LineFile::Origin::Begin))
        return 0;

    RecordSink sink(selection, storedCount, first, list);
    std::vector<std::byte> chunk(ChunkSize);
    for (;;) {
        const std::size_t got = in.Read(chunk);
        // A read shorter than one record ends the load. A longer but partial read still goes to
        // the sink, which keeps its complete records.
        if (got < callerdata::CallRecord::Size)
            break;
        sink.take(std::span<const std::byte>(chunk).first(got));
    }
    return sink.appended();
}

std::size_t CallListFile::Decode(std::span<const std::byte> bytes, const Selection& selection, CallList& list)
{
    list.Clear();
    if (selection.takesNothing() || bytes.size() < CountSize)
        return 0;
    const std::int32_t storedCount = readCount(bytes.first<CountSize>());
    std::span<const std::byte> records = bytes.subspan(CountSize);

    const std::int64_t first = selection.firstIndex(storedCount);
    // Also returns 0 when the count points past the records actually present, or when no record
    // bytes follow the count.
    const auto skipped = static_cast<std::uint64_t>(first) * callerdata::CallRecord::Size;
    if (skipped >= records.size())
        return 0;
    records = records.subspan(static_cast<std::size_t>(skipped));

    RecordSink sink(selection, storedCount, first, list);
    while (records.size() >= callerdata::CallRecord::Size) {
        // ChunkSize is a whole number of records, so each chunk starts on a record boundary; only
        // the last one can end in a partial record.
        const std::size_t got = std::min(records.size(), ChunkSize);
        sink.take(records.first(got));
        records = records.subspan(got);
    }
    return sink.appended();
}

void CallListFile::LinkDirectory(CallList& list, callerdata::CallerDirectory& directory)
{
    for (std::size_t i = 0; i < list.count(); ++i) {
        callerdata::CallRecord& record = list.at(i);
        // Each link is replaced by the current lookup, so an element whose caller no longer has an
        // entry is unlinked.
        record.linkDirectoryEntry(directory.FindCaller(record.callerNumber(), record.Service,
            record.AddService, callerdata::CallerDirectory::Wildcards::Included));
    }
}

} // namespace monitor
