/*
 * Tests CallDataBlock, which packs a call record and an optional caller entry into a fixed-size
 * byte block of NUL-terminated text fields at fixed offsets, and reads such a block back. Fill and
 * Read are checked together: where Fill puts each text and how it cuts it, a round trip, and Read
 * on blocks that are cut short or hold no terminators. The offsets, as the last test pins them,
 * are 0, 40, 60, 90, 95, 100, 120 and 140, with the notes running to the block's end.
 */
#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "notify/calldatablock.h"

#include <gtest/gtest.h>
#include <span>
#include <string>

using notify::CallDataBlock;

namespace {

// Reads up to the first NUL from the offset, so it relies on the terminator Fill writes inside
// each field.
std::string textAt(const std::array<std::uint8_t, CallDataBlock::Size>& block, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(block.data() + at));
}

// A cleared record with both flags set to 1, so the service and reject fields hold "1"; the name
// carries a Windows-1252 umlaut byte, which must come through unchanged.
callerdata::CallRecord call()
{
    callerdata::CallRecord record = callerdata::CallRecord::Cleared();
    record.setCallerNumber("0201123456");
    record.setCalledNumber("5551");
    record.setCallerName("M\xFCller GmbH");
    record.Service = 1;
    record.AutoReject = 1;
    return record;
}

callerdata::CallerEntry knownEntry()
{
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "0201123456");
    base::setFixedText(entry.Name, "M\xFCller GmbH");
    // The largest 32-bit unsigned value, so a signed print would show -1 instead of the digits the
    // round trip expects.
    entry.PreviousCall = 4294967295u;
    entry.CallCount = 12;
    base::setFixedText(entry.Notes, "first line\r\nsecond line");
    return entry;
}

TEST(CallDataBlockTest, TextsStandAtTheirOffsetsAndTheEntryFieldsOnlyWithAnEntry)
{
    callerdata::CallerEntry entry {};
    entry.PreviousCall = 1700000000;
    entry.CallCount = 42;
    base::setFixedText(entry.Notes, "ruft montags an\r\nZweite Zeile");

    const auto block = CallDataBlock::Fill(call(), &entry);
    EXPECT_EQ(textAt(block, 0), "0201123456");
    EXPECT_EQ(textAt(block, 40), "5551");
    EXPECT_EQ(textAt(block, 60), "M\xFCller GmbH");
    EXPECT_EQ(textAt(block, 90), "1");
    EXPECT_EQ(textAt(block, 95), "1");
    EXPECT_EQ(textAt(block, 100), "1700000000");
    EXPECT_EQ(textAt(block, 120), "42");
    EXPECT_EQ(textAt(block, 140), "ruft montags an\r\nZweite Zeile");

    // Without an entry every byte from the previous-call offset to the end stays zero, notes
    // included.
    const auto without = CallDataBlock::Fill(call(), nullptr);
    for (std::size_t i = CallDataBlock::PreviousCallAt; i < CallDataBlock::Size; ++i)
        ASSERT_EQ(without[i], 0) << i;
}

TEST(CallDataBlockTest, ALongCalledNumberEndsBeforeTheName)
{
    callerdata::CallRecord record = call();
    // 23 digits into the 20-byte field: Fill keeps 19 and the terminator, so the name at offset 60
    // stays intact.
    record.setCalledNumber("12345678901234567890123");
    const auto block = CallDataBlock::Fill(record, nullptr);
    EXPECT_EQ(textAt(block, 40), "1234567890123456789");
    EXPECT_EQ(textAt(block, 60), "M\xFCller GmbH");
}

TEST(CallDataBlockTest, ReadGivesBackWhatFillWrote)
{
    const callerdata::CallerEntry entry = knownEntry();
    const auto block = CallDataBlock::Fill(call(), &entry);
    // Read gives every field back as text, the numbers as Fill formatted them.
    const CallDataBlock::Fields fields = CallDataBlock::Read(block);
    EXPECT_EQ(fields.callerNumber, "0201123456");
    EXPECT_EQ(fields.calledNumber, "5551");
    EXPECT_EQ(fields.callerName, "M\xFCller GmbH");
    EXPECT_EQ(fields.service, "1");
    EXPECT_EQ(fields.reject, "1");
    EXPECT_EQ(fields.previousCall, "4294967295"); // unsigned, as "%lu" prints it
    EXPECT_EQ(fields.callCount, "12");
    EXPECT_EQ(fields.notes, "first line\r\nsecond line");
}

TEST(CallDataBlockTest, AShortBlockGivesEmptyFieldsForWhatIsMissingOrCut)
{
    const callerdata::CallerEntry entry = knownEntry();
    const auto block = CallDataBlock::Fill(call(), &entry);
    struct Case {
        std::size_t size;
        const char* callerNumber;
        const char* calledNumber;
        const char* callerName;
        const char* notes;
    };
    // A field counts only once its terminator lies inside the span; the notes are 23 bytes long,
    // so 140 + 23 cuts off their terminator and 140 + 24 takes it in.
    const Case cases[] = {
        { 0, "", "", "", "" },
        { 5, "", "", "", "" }, // "02011" of "0201123456": cut inside the number
        { 10, "", "", "", "" }, // the digits are there, the terminator is not
        { 11, "0201123456", "", "", "" },
        { 40, "0201123456", "", "", "" },
        { 44, "0201123456", "", "", "" }, // "5551" without its terminator
        { 45, "0201123456", "5551", "", "" },
        { 50, "0201123456", "5551", "", "" },
        { 140 + 23, "0201123456", "5551", "M\xFCller GmbH", "" }, // the notes one byte short
        { 140 + 24, "0201123456", "5551", "M\xFCller GmbH", "first line\r\nsecond line" },
        { CallDataBlock::Size, "0201123456", "5551", "M\xFCller GmbH", "first line\r\nsecond line" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        // A copy of exactly that many bytes, so that a read past its end shows up under
        // AddressSanitizer.
        const std::string cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(c.size));
        const CallDataBlock::Fields fields
            = CallDataBlock::Read(std::span(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()));
        EXPECT_EQ(fields.callerNumber, c.callerNumber);
        EXPECT_EQ(fields.calledNumber, c.calledNumber);
        EXPECT_EQ(fields.callerName, c.callerName);
        EXPECT_EQ(fields.notes, c.notes);
    }
}

TEST(CallDataBlockTest, ABlockWithoutAnyTerminatorGivesEachFieldToTheNextOffset)
{
    // Another program may write anything into the block; no text runs into its neighbour.
    std::string scribbled(CallDataBlock::Size, '\0');
    // Letters with no NUL anywhere, so Read must stop each field at the next field's offset and
    // the notes at the block's end.
    for (std::size_t i = 0; i < scribbled.size(); ++i)
        scribbled[i] = static_cast<char>('a' + i % 26);
    const CallDataBlock::Fields fields = CallDataBlock::Read(
        std::span(reinterpret_cast<const std::uint8_t*>(scribbled.data()), scribbled.size()));
    EXPECT_EQ(fields.callerNumber, scribbled.substr(0, 40));
    EXPECT_EQ(fields.calledNumber, scribbled.substr(40, 20));
    EXPECT_EQ(fields.callerName, scribbled.substr(60, 30));
    EXPECT_EQ(fields.service, scribbled.substr(90, 5));
    EXPECT_EQ(fields.reject, scribbled.substr(95, 5));
    EXPECT_EQ(fields.previousCall, scribbled.substr(100, 20));
    EXPECT_EQ(fields.callCount, scribbled.substr(120, 20));
    EXPECT_EQ(fields.notes, scribbled.substr(140));
}

} // namespace
