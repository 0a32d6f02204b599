/*
 * Tests CallListFile, which saves a CallList as a 4-byte little-endian count followed by 146-byte
 * records, and which loads a file or decodes bytes in memory through a Selection of the calls to
 * keep. Helpers build the expected byte images by hand. fileOf can write a count field that
 * disagrees with the records after it, which lets the tests show that loading works out what to
 * skip from the count. The tests cover the exact layout, the fields loading clears, count and day
 * selections, selections taken from settings, empty, missing and cut files, relinking to the
 * directory after a load, and a failed save leaving the previous file.
 */
#include "callerdata/callerdirectory.h"
#include "callerdata/settings.h"
#include "monitor/calllistfile.h"
#include "support/fakescreen.h"
#include "support/faultyfilesystem.h"
#include "support/scopedservices.h"
#include "support/tempdir.h"
#include "unit/monitor/calltestsupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using callerdata::CallRecord;
using monitor::CallList;
using monitor::CallListFile;
using Selection = monitor::CallListFile::Selection;

namespace {

using Bytes = std::vector<std::byte>;

// Text is padded with zero bytes up to width and cut at width; text that fills the width gets no
// terminator.
void put(Bytes& bytes, std::string_view text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes.push_back(i < text.size() ? static_cast<std::byte>(text[i]) : std::byte { 0 });
}

void put(Bytes& bytes, std::initializer_list<unsigned> values)
{
    for (unsigned value : values)
        bytes.push_back(static_cast<std::byte>(value));
}

// The whole file is read in binary so zero bytes and byte values above 127 come through unchanged.
Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars { std::istreambuf_iterator<char>(in), {} };
    Bytes bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Caller and display number are the same text and the service is 1, so only number and time vary
// between test calls.
CallRecord call(std::string_view number, std::int64_t time)
{
    CallRecord record = CallRecord::Cleared();
    record.setCallerNumber(number);
    record.setDisplayNumber(number);
    record.Service = 1;
    record.CallTime = static_cast<std::uint32_t>(time);
    return record;
}

// A file of `count` in its count field and the calls 1, 2, ... numbered by their position.
Bytes fileOf(std::int32_t count, int records)
{
    // Call i has caller number i and time 1000 + i, so a loaded list names its records' positions.
    CallList list;
    for (int i = 1; i <= records; ++i)
        list.Append(call(std::to_string(i), 1000 + i));
    Bytes bytes;
    // The count is written lowest byte first; a negative count goes through the unsigned cast, so
    // -1 becomes four 0xFF bytes.
    put(bytes,
        { static_cast<unsigned>(count) & 0xFFu, (static_cast<unsigned>(count) >> 8) & 0xFFu,
            (static_cast<unsigned>(count) >> 16) & 0xFFu, static_cast<unsigned>(count) >> 24 });
    for (std::size_t i = 0; i < list.count(); ++i) {
        // Each record's raw bytes follow the count with nothing between them, exactly as Save lays
        // them out.
        const auto record = list.at(i).bytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

std::vector<std::string> numbers(const CallList& list)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < list.count(); ++i)
        result.emplace_back(list.at(i).callerNumber());
    return result;
}

class CallListFileTest : public testing::Test {
protected:
    std::filesystem::path file() const { return dir / "Tarvolin.lis"; }

    testsupport::ScopedServices services;
    calltest::ScopedTimeZone zone;
    testsupport::TempDir dir;
};

TEST_F(CallListFileTest, WritesTheCountAndEveryRecordByteForByte)
{
    CallRecord record = CallRecord::Cleared();
    record.setCallerNumber("0201123456");
    record.setDisplayNumber("(0201)123456");
    record.setCallerName("<Essen>");
    record.setCalledNumber("5");
    record.Service = 7;
    record.AddService = 2;
    record.AutoReject = 1;
    // Each byte of this time differs, so the expected 6D 5C 4F 3A shows the little-endian order.
    record.CallTime = 0x3A4F5C6Du;
    record.DirectoryEntry = 1u;
    record.CallFlags = 0x00000003u;
    record.Reserved3[0] = 0xAB;
    record.Reserved3[1] = 0xCD;
    CallList list;
    list.Append(record);
    // The second record is a cleared one, which must save as 146 zero bytes.
    list.Append(CallRecord::Cleared());

    ASSERT_TRUE(CallListFile::Save(file(), list));

    Bytes expected;
    put(expected, { 0x02, 0x00, 0x00, 0x00 }); //     0  count 2
    put(expected, "0201123456", 28); //                4  CallerNumber         (record offset 0)
    put(expected, "(0201)123456", 28); //             32  DisplayNumber        (28)
    put(expected, "<Essen>", 28); //                  60  CallerName           (56)
    put(expected, "5", 24); //                        88  CalledNumber         (84)
    put(expected, { 0x07, 0x00 }); //                112  Service 7            (108)
    put(expected, { 0x02, 0x00 }); //                114  AddService 2         (110)
    put(expected, { 0x01, 0x00 }); //                116  AutoReject 1         (112)
    put(expected, { 0x6D, 0x5C, 0x4F, 0x3A }); //    118  CallTime 0x3A4F5C6D  (114)
    put(expected, { 0x01, 0x00, 0x00, 0x00 }); //    122  DirectoryEntry       (118)
    put(expected, { 0x00, 0x00, 0x00, 0x00 }); //    126  reserved             (122)
    put(expected, { 0x03, 0x00, 0x00, 0x00 }); //    130  CallFlags: note call, rejected (126)
    put(expected, "", 14); //                        134  reserved             (130)
    put(expected, { 0xAB, 0xCD }); //                148  reserved, copied     (144)
    put(expected, "", 146); //                       150  the second record, all zero
    // 28+28+28+24 for the texts, 2+2+2 for the shorts, 4+4+4+4 for the words, then 14 and 2
    // reserved bytes: 146 per record.
    ASSERT_EQ(expected.size(), 4u + 2 * 146u);

    EXPECT_EQ(readFile(file()), expected);
}

TEST_F(CallListFileTest, ReadsRecordsWithTheirReferenceFieldsCleared)
{
    Bytes bytes = fileOf(1, 1);
    // Setting bytes inside DirectoryEntry and the next reserved field checks that loading zeroes
    // both, whatever the file held.
    bytes[4 + 118] = std::byte { 0x78 }; // DirectoryEntry: an address from the run that wrote it
    bytes[4 + 121] = std::byte { 0x12 };
    bytes[4 + 122] = std::byte { 0x99 }; // the reserved field after it
    bytes[4 + 126] = std::byte { 0x02 }; // CallFlags: rejected
    bytes[4 + 145] = std::byte { 0x55 }; // the last reserved bytes are kept as they are
    writeFile(file(), bytes);

    CallList list;
    // Load returns how many records it kept, here the single one.
    ASSERT_EQ(CallListFile::Load(file(), Selection::LastCalls(10), list), 1u);

    const CallRecord& record = list.at(0);
    EXPECT_EQ(record.callerNumber(), "1");
    EXPECT_EQ(std::uint32_t { record.CallTime }, 1001u);
    EXPECT_EQ(std::uint32_t { record.DirectoryEntry }, 0u);
    EXPECT_EQ(record.Reserved1[0], 0);
    EXPECT_TRUE(record.isRejectedByCommand());
    EXPECT_EQ(record.Reserved3[1], 0x55);
}

TEST_F(CallListFileTest, CountModeTakesTheLastCallsByTheStoredCount)
{
    struct Case {
        const char* what;
        std::int32_t storedCount;
        int records;
        std::int64_t last;
        int firstLoaded; // the calls firstLoaded..lastLoaded are loaded
        int lastLoaded;
    };
    // Loading skips the count minus the requested calls from the front. For example, count 120
    // with 70 wanted skips 50 and loads 51 to 120; count 2 over 4 records with 1 wanted skips only
    // 1, so 2 to 4 load; count 6 with 2 wanted skips 4, more than the 3 records; a negative count
    // skips none.
    const Case cases[] = {
        { "fewer than stored", 5, 5, 2, 4, 5 },
        { "more than stored loads all", 3, 3, 10, 1, 3 },
        { "exactly the stored count", 3, 3, 3, 1, 3 },
        { "count 0 loads nothing", 3, 3, 0, 1, 0 },
        // The skip is computed from the count field even when the records say otherwise.
        { "count below the records", 2, 4, 1, 2, 4 },
        { "count above the records", 6, 3, 2, 1, 0 },
        { "negative count", -1, 3, 2, 1, 3 },
        { "more than one block", 120, 120, 70, 51, 120 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (int i = c.firstLoaded; i <= c.lastLoaded; ++i)
            expected.push_back(std::to_string(i));
        writeFile(file(), fileOf(c.storedCount, c.records));

        CallList loaded;
        CallListFile::Load(file(), Selection::LastCalls(c.last), loaded);
        EXPECT_EQ(numbers(loaded), expected) << c.what;

        // The bytes in memory go the same way as the file.
        CallList decoded;
        // Decode gets the same bytes without a file and must pick the same calls.
        CallListFile::Decode(fileOf(c.storedCount, c.records), Selection::LastCalls(c.last), decoded);
        EXPECT_EQ(numbers(decoded), expected) << c.what << " (decoded)";
    }
}

TEST_F(CallListFileTest, DayChoiceJustAfterMidnightTakesYesterdayToo)
{
    // At 00:05 on the 12th, "today and yesterday" begins at midnight on the 11th, so the call at
    // 23:59 on the 10th is left out.
    services.clock.set(calltest::localInstant(2024, 3, 12, 0, 5));
    CallList list;
    list.Append(call("two days ago, late", calltest::localInstant(2024, 3, 10, 23, 59)));
    list.Append(call("yesterday morning", calltest::localInstant(2024, 3, 11, 0, 0)));
    list.Append(call("yesterday night", calltest::localInstant(2024, 3, 11, 23, 59)));
    list.Append(call("today", calltest::localInstant(2024, 3, 12, 0, 1)));
    ASSERT_TRUE(CallListFile::Save(file(), list));

    CallList loaded;
    CallListFile::Load(file(), Selection::Days(Selection::Kind::TodayAndYesterday, services.clock), loaded);
    EXPECT_EQ(
        numbers(loaded), (std::vector<std::string> { "yesterday morning", "yesterday night", "today" }));

    // Loading into the same list replaces what was there, so only today's call remains.
    CallListFile::Load(file(), Selection::Days(Selection::Kind::Today, services.clock), loaded);
    EXPECT_EQ(numbers(loaded), (std::vector<std::string> { "today" }));
}

TEST_F(CallListFileTest, SettingsChooseTheSelection)
{
    testsupport::FakeScreen screen;
    callerdata::Settings settings(dir.path(), screen);
    services.clock.set(calltest::localInstant(2024, 3, 12, 12, 0));
    struct Case {
        std::int32_t byChoice;
        std::int32_t choice;
        std::int32_t count;
        Selection::Kind expected;
    };
    // Choice 7 is no known choice and gives Nothing; count mode with a count of 0 gives Nothing as
    // well.
    const Case cases[] = {
        { 1, 0, 5, Selection::Kind::Nothing },
        { 1, 1, 5, Selection::Kind::Today },
        { 1, 2, 5, Selection::Kind::TodayAndYesterday },
        { 1, 7, 5, Selection::Kind::Nothing },
        { 0, 2, 5, Selection::Kind::LastCalls },
        { 0, 2, 0, Selection::Kind::Nothing },
    };
    for (const Case& c : cases) {
        settings.LoadCallsByChoice = c.byChoice;
        settings.LoadCallsChoice = c.choice;
        settings.LoadCallsCount = c.count;
        EXPECT_EQ(Selection::FromSettings(settings, services.clock).kind(), c.expected)
            << c.byChoice << "/" << c.choice << "/" << c.count;
    }
}

TEST_F(CallListFileTest, EmptyMissingAndCutFilesLoadWhatIsWhole)
{
    CallList list;
    list.Append(call("stale", 1));

    // An empty list saves only the 4-byte count.
    ASSERT_TRUE(CallListFile::Save(file(), CallList {}));
    EXPECT_EQ(readFile(file()).size(), 4u);
    EXPECT_EQ(CallListFile::Load(file(), Selection::LastCalls(10), list), 0u);
    EXPECT_TRUE(list.empty());

    list.Append(call("stale", 1));
    // A file that does not exist loads nothing and still empties the list.
    EXPECT_EQ(CallListFile::Load(dir / "missing.lis", Selection::LastCalls(10), list), 0u);
    EXPECT_TRUE(list.empty());

    // Two whole records and most of a third one.
    Bytes cut = fileOf(3, 3);
    // Cutting 10 bytes leaves 136 of the third record's 146, so only the two whole records load.
    cut.resize(cut.size() - 10);
    writeFile(file(), cut);
    CallListFile::Load(file(), Selection::LastCalls(10), list);
    EXPECT_EQ(numbers(list), (std::vector<std::string> { "1", "2" }));

    // A count field alone, cut short.
    writeFile(file(), Bytes { std::byte { 1 }, std::byte { 0 } });
    EXPECT_EQ(CallListFile::Load(file(), Selection::LastCalls(10), list), 0u);
}

TEST_F(CallListFileTest, DirectoryEntriesAreLookedUpAgainAfterLoading)
{
    CallList saved;
    CallRecord known = call("0401234", 1);
    known.DirectoryEntry = 1u; // linked when it was saved, to an entry that is gone now
    saved.Append(known);
    saved.Append(call("0409999", 2));
    saved.Append(call("0301111", 3));
    ASSERT_TRUE(CallListFile::Save(file(), saved));

    callerdata::CallerDirectory directory(dir.path());
    directory.AddOrReplace(calltest::entry("0409999", "Added since"));
    directory.AddOrReplace(calltest::entry("030*", "Berlin pattern"));

    CallList list;
    CallListFile::Load(file(), Selection::LastCalls(10), list);
    // Links are found again by caller number, patterns included; the link stored with the first
    // record is not reused.
    CallListFile::LinkDirectory(list, directory);

    EXPECT_EQ(list.at(0).directoryEntry(directory), nullptr);
    ASSERT_NE(list.at(1).directoryEntry(directory), nullptr);
    EXPECT_EQ(list.at(1).directoryEntry(directory)->name(), "Added since");
    ASSERT_NE(list.at(2).directoryEntry(directory), nullptr);
    EXPECT_EQ(list.at(2).directoryEntry(directory)->name(), "Berlin pattern");
}

TEST_F(CallListFileTest, AFailedSaveKeepsThePreviousFile)
{
    CallList list;
    list.Append(call("1", 1));
    ASSERT_TRUE(CallListFile::Save(file(), list));
    const Bytes before = readFile(file());

    // The disk is full, so nothing can be written.
    {
        // The faulty file system is active only inside this block, so the later save uses the real
        // one again.
        testsupport::FaultyFileSystem files;
        files.diskFull = true;
        list.Append(call("2", 2));
        EXPECT_FALSE(CallListFile::Save(file(), list));
        // The earlier file must still hold exactly the one-call image.
        EXPECT_EQ(readFile(file()), before);
    }

    // Saving into a directory that does not exist fails instead of creating it.
    EXPECT_FALSE(CallListFile::Save(dir / "no such directory" / "Tarvolin.lis", list));
}

} // namespace
