#include "callerdata/callerentry.h"
#include "callerdata/callrecord.h"
#include "notify/calldatablock.h"

#include <gtest/gtest.h>
#include <string>

using notify::CallDataBlock;

namespace {

std::string textAt(const std::array<std::uint8_t, CallDataBlock::Size>& block, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(block.data() + at));
}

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

    const auto without = CallDataBlock::Fill(call(), nullptr);
    for (std::size_t i = CallDataBlock::PreviousCallAt; i < CallDataBlock::Size; ++i)
        ASSERT_EQ(without[i], 0) << i;
}

TEST(CallDataBlockTest, ALongCalledNumberEndsBeforeTheName)
{
    callerdata::CallRecord record = call();
    record.setCalledNumber("12345678901234567890123");
    const auto block = CallDataBlock::Fill(record, nullptr);
    EXPECT_EQ(textAt(block, 40), "1234567890123456789");
    EXPECT_EQ(textAt(block, 60), "M\xFCller GmbH");
}

} // namespace
