#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "notify/calldatablock.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <string>

namespace {

using notify::CallDataBlock;

callerdata::CallRecord knownCall()
{
    auto call = callerdata::CallRecord::Cleared();
    call.setCallerNumber("02011234");
    call.setCalledNumber("5551");
    call.setCallerName("M\xFCller");
    call.Service = 1;
    call.AutoReject = 1;
    return call;
}

callerdata::CallerEntry knownEntry()
{
    callerdata::CallerEntry entry {};
    base::setFixedText(entry.Number, "02011234");
    base::setFixedText(entry.Name, "M\xFCller");
    entry.PreviousCall = 4294967295u;
    entry.CallCount = 12;
    base::setFixedText(entry.Notes, "first line\r\nsecond line");
    return entry;
}

TEST(CallDataBlockTest, ReadGivesBackWhatFillWrote)
{
    const callerdata::CallerEntry entry = knownEntry();
    const auto block = CallDataBlock::Fill(knownCall(), &entry);
    const CallDataBlock::Fields fields = CallDataBlock::Read(block);
    EXPECT_EQ(fields.callerNumber, "02011234");
    EXPECT_EQ(fields.calledNumber, "5551");
    EXPECT_EQ(fields.callerName, "M\xFCller");
    EXPECT_EQ(fields.service, "1");
    EXPECT_EQ(fields.reject, "1");
    EXPECT_EQ(fields.previousCall, "4294967295"); // unsigned, as "%lu" prints it
    EXPECT_EQ(fields.callCount, "12");
    EXPECT_EQ(fields.notes, "first line\r\nsecond line");
}

TEST(CallDataBlockTest, ACallWithoutEntryLeavesEverythingFrom100Zero)
{
    const auto block = CallDataBlock::Fill(knownCall(), nullptr);
    EXPECT_TRUE(std::all_of(block.begin() + CallDataBlock::PreviousCallAt, block.end(),
        [](std::uint8_t byte) { return byte == 0; }));
    const CallDataBlock::Fields fields = CallDataBlock::Read(block);
    EXPECT_EQ(fields.callerNumber, "02011234");
    EXPECT_EQ(fields.reject, "1");
    EXPECT_EQ(fields.previousCall, "");
    EXPECT_EQ(fields.callCount, "");
    EXPECT_EQ(fields.notes, "");
}

TEST(CallDataBlockTest, ATextLongerThanItsFieldEndsBeforeTheNextOne)
{
    // The record holds up to 23 digits of called number; the block has room for 19 and the
    // terminator, so the caller name at 60 stays whole.
    auto call = knownCall();
    call.setCalledNumber("12345678901234567890123");
    const auto block = CallDataBlock::Fill(call, nullptr);
    EXPECT_EQ(block[CallDataBlock::CallerNameAt - 1], 0);
    const CallDataBlock::Fields fields = CallDataBlock::Read(block);
    EXPECT_EQ(fields.calledNumber, "1234567890123456789");
    EXPECT_EQ(fields.callerName, "M\xFCller");
}

TEST(CallDataBlockTest, AShortBlockGivesEmptyFieldsForWhatIsMissingOrCut)
{
    const callerdata::CallerEntry entry = knownEntry();
    const auto block = CallDataBlock::Fill(knownCall(), &entry);
    struct Case {
        std::size_t size;
        const char* callerNumber;
        const char* calledNumber;
        const char* callerName;
        const char* notes;
    };
    const Case cases[] = {
        { 0, "", "", "", "" },
        { 5, "", "", "", "" }, // "02011" of "02011234": cut inside the number
        { 8, "", "", "", "" }, // the digits are there, the terminator is not
        { 9, "02011234", "", "", "" },
        { 40, "02011234", "", "", "" },
        { 44, "02011234", "", "", "" }, // "5551" without its terminator
        { 45, "02011234", "5551", "", "" },
        { 50, "02011234", "5551", "", "" },
        { 140 + 23, "02011234", "5551", "M\xFCller", "" }, // the notes one byte short
        { 140 + 24, "02011234", "5551", "M\xFCller", "first line\r\nsecond line" },
        { CallDataBlock::Size, "02011234", "5551", "M\xFCller", "first line\r\nsecond line" },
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
