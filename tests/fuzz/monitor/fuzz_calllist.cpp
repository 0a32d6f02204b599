// Feeds arbitrary bytes to the call list reader as the file Tarvolin.lis and checks what it must
// guarantee: every whole record after the count is read and no byte beyond, the run-time
// reference fields come back cleared, the count mode takes a tail of what "all" takes, reading
// the file in blocks gives what reading the bytes gives, and what is written back reads again as
// the same records.

#include "fuzz/fuzzworkdirectory.h"
#include "monitor/calllistfile.h"
#include "support/fakeclock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>

using callerdata::CallRecord;
using monitor::CallList;
using monitor::CallListFile;
using Selection = monitor::CallListFile::Selection;

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_calllist: %s\n", what);
    std::abort();
}

bool sameRecords(const CallList& a, std::size_t offset, const CallList& b)
{
    if (offset + b.count() != a.count())
        return false;
    for (std::size_t i = 0; i < b.count(); ++i) {
        if (std::memcmp(&a.at(offset + i), &b.at(i), CallRecord::Size) != 0)
            return false;
    }
    return true;
}

std::int32_t storedCount(std::span<const std::byte> bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | std::to_integer<std::uint32_t>(bytes[i]);
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);

    CallList all;
    CallListFile::Decode(bytes, Selection::LastCalls(std::numeric_limits<std::int64_t>::max()), all);
    const std::size_t whole
        = size < CallListFile::CountSize ? 0 : (size - CallListFile::CountSize) / CallRecord::Size;
    if (all.count() != whole)
        fail("not every whole record was read");
    for (std::size_t i = 0; i < all.count(); ++i) {
        const CallRecord& record = all.at(i);
        if (record.DirectoryEntry != 0u || record.Reserved1[0] != 0 || record.Reserved1[3] != 0)
            fail("a reference field came back set");
        if (std::memcmp(record.CallerNumber, data + CallListFile::CountSize + i * CallRecord::Size, 28) != 0)
            fail("a record was changed on the way in");
    }

    // The last N calls, N from the input: the tail of all that the count field allows.
    if (size >= CallListFile::CountSize) {
        const auto last = static_cast<std::int64_t>(size % 7);
        CallList tail;
        CallListFile::Decode(bytes, Selection::LastCalls(last), tail);
        const std::int64_t skip = std::max<std::int64_t>(0, std::int64_t { storedCount(bytes) } - last);
        const std::size_t expected = last == 0
            ? 0
            : (skip >= static_cast<std::int64_t>(whole) ? 0 : whole - static_cast<std::size_t>(skip));
        if (tail.count() != expected || !sameRecords(all, all.count() - tail.count(), tail))
            fail("count mode did not take the tail");
    }

    // The day filters at a fixed instant take a subset and never crash on any time value.
    testsupport::FakeClock clock;
    clock.set(1700000000);
    CallList today;
    CallListFile::Decode(bytes, Selection::Days(Selection::Kind::TodayAndYesterday, clock), today);
    if (today.count() > all.count())
        fail("the day filter took more than there is");

    // The file read in blocks gives the same records as the bytes.
    const std::filesystem::path file = fuzzsupport::workDirectory() / "Tarvolin.lis";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CallList loaded;
    CallListFile::Load(file, Selection::LastCalls(std::numeric_limits<std::int64_t>::max()), loaded);
    if (!sameRecords(all, 0, loaded))
        fail("the file and the bytes read differently");

    // Written back, the records read again as they are.
    CallList again;
    CallListFile::Decode(
        CallListFile::Encode(all), Selection::LastCalls(std::numeric_limits<std::int64_t>::max()), again);
    if (!sameRecords(all, 0, again))
        fail("the records did not survive writing back");
    return 0;
}
