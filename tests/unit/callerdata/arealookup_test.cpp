#include "callerdata/arealookup.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using callerdata::AreaLookup;

namespace {

// A 28-byte record: the prefix in bytes 0-5, the name in bytes 6-27, both zero-padded.
std::string record(std::string_view prefix, std::string_view name)
{
    std::string bytes(AreaLookup::RecordSize, '\0');
    bytes.replace(0, prefix.size(), prefix);
    bytes.replace(AreaLookup::PrefixFieldSize, name.size(), name);
    return bytes.substr(0, AreaLookup::RecordSize);
}

std::span<const char> bytesOf(const std::string& table)
{
    return { table.data(), table.size() };
}

struct LookupCase {
    const char* number;
    const char* name; // nullptr: no name
    size_t prefixLength;
};

class BuiltInLookup : public testing::TestWithParam<LookupCase> { };

TEST_P(BuiltInLookup, FindsNameAndPrefixLength)
{
    const LookupCase& c = GetParam();
    const auto match = AreaLookup::BuiltIn().Find(c.number);
    if (c.name == nullptr) {
        EXPECT_FALSE(match.hasName()) << match.name();
    } else {
        EXPECT_EQ(match.name(), c.name);
    }
    EXPECT_EQ(match.prefixLength(), c.prefixLength);
}

INSTANTIATE_TEST_SUITE_P(AreaLookup, BuiltInLookup,
    testing::Values(
        // The area code alone is found but yields nothing; with digits after it, the place.
        LookupCase { "0201", nullptr, 0 }, LookupCase { "02011234567", "Essen", 4 },
        // 017x: the networks in the table by their own names, the others by the fallback.
        LookupCase { "01711234567", "D1 - Mobilfunk", 4 }, LookupCase { "01761234567", "Mobilfunk", 4 },
        LookupCase { "015111234567", "Telekom Mobilfunk", 5 },
        // Service numbers are not in the table and are named after their first digits.
        LookupCase { "01801234567", "0180er Vorwahl", 4 },
        // A second digit of 5 or more is looked for in the upper half of its block.
        LookupCase { "069123456", "Frankfurt am Main", 3 },
        // Place names are written without umlauts and cut to the 21 characters of the record.
        LookupCase { "089123456", "Muenchen", 3 }, LookupCase { "02166123456", "Moenchengladbach-Rhey", 5 },
        LookupCase { "041391234", "Hohnstorf Elbe", 5 },
        // Country names keep their umlauts as Windows-1252 bytes.
        LookupCase { "00431234567", "\xD6sterreich", 4 }, LookupCase { "0049", nullptr, 0 },
        // The first matching record wins, so 1809 is hidden behind 1.
        LookupCase { "0018091234567", "USA und Kanada", 3 },
        // An unknown country code has no fallback.
        LookupCase { "00999123456", nullptr, 0 },
        // Local numbers, too short numbers and empty input find nothing.
        LookupCase { "1234567", nullptr, 0 }, LookupCase { "020", nullptr, 0 },
        LookupCase { "", nullptr, 0 }));

TEST(AreaLookup, ParenthesisedFormPutsThePrefixInParentheses)
{
    const auto& lookup = AreaLookup::BuiltIn();
    const auto on = AreaLookup::Parentheses::On;
    EXPECT_EQ(lookup.Parenthesised("02011234567", on), "(0201) 1234567");
    EXPECT_EQ(lookup.Parenthesised("00431234567", on), "(0043) 1234567");
    EXPECT_EQ(lookup.Parenthesised("02011234567", AreaLookup::Parentheses::Off), "02011234567");
    // No prefix known: unchanged.
    EXPECT_EQ(lookup.Parenthesised("1234567", on), "1234567");
    EXPECT_EQ(lookup.Parenthesised("0049", on), "0049");
}

TEST(AreaLookup, BuiltInTablesAreSortedWellFormedRecords)
{
    for (auto table : { callerdata::AreaCodeTable(), callerdata::CountryCodeTable() }) {
        ASSERT_GT(table.size(), 0u);
        ASSERT_EQ(table.size() % AreaLookup::RecordSize, 0u);
        std::string previous;
        for (size_t offset = 0; offset < table.size(); offset += AreaLookup::RecordSize) {
            const auto rec = table.subspan(offset, AreaLookup::RecordSize);
            const std::string prefix(rec.data());
            const std::string name(rec.data() + AreaLookup::PrefixFieldSize);
            ASSERT_GE(prefix.size(), 1u);
            ASSERT_LE(prefix.size(), AreaLookup::MaxPrefixLength);
            ASSERT_EQ(prefix.find_first_not_of("0123456789"), std::string::npos) << prefix;
            ASSERT_FALSE(name.empty()) << prefix;
            ASSERT_LE(name.size(), AreaLookup::MaxNameLength) << prefix;
            ASSERT_LT(previous, prefix) << "not sorted or repeated";
            previous = prefix;
        }
    }
    // Place names are plain ASCII after transliteration; each active code is in the table once.
    const auto area = callerdata::AreaCodeTable();
    EXPECT_TRUE(
        std::none_of(area.begin(), area.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    EXPECT_EQ(AreaLookup::BuiltIn().areaCodeCount(), area.size() / AreaLookup::RecordSize);
}

TEST(AreaLookup, FallbacksApplyToCodesMissingFromTheTable)
{
    const std::string area = record("201", "Essen") + record("30", "Berlin");
    const std::string country = record("43", "\xD6sterreich");
    const AreaLookup lookup(bytesOf(area), bytesOf(country));
    EXPECT_EQ(lookup.Find("04139123").name(), "Hohnstorf");
    EXPECT_EQ(lookup.Find("04139123").prefixLength(), 5u);
    EXPECT_EQ(lookup.Find("0172123").name(), "Mobilfunk");
    EXPECT_EQ(lookup.Find("0721123").name(), "0721er Vorwahl");
    EXPECT_EQ(lookup.Find("0721123").prefixLength(), 4u);
    EXPECT_EQ(lookup.Find("030123").name(), "Berlin");
}

TEST(AreaLookup, WithoutAreaCodeTableNothingIsFound)
{
    const std::string country = record("43", "\xD6sterreich");
    const AreaLookup lookup({}, bytesOf(country));
    EXPECT_FALSE(lookup.Find("00431234").hasName());
    EXPECT_EQ(lookup.Find("01801234").prefixLength(), 0u);
    EXPECT_EQ(lookup.Parenthesised("02011234", AreaLookup::Parentheses::On), "02011234");
}

TEST(AreaLookup, DamagedRecordsAreSkippedAndTheRestStillFound)
{
    std::string area;
    area += record("2a1", "Letters"); // not all digits
    area += std::string("123456") + record("", "x").substr(6); // prefix without terminator
    area += record("", "Empty"); // no prefix
    area += record("89", ""); // no name
    area += record("30", "Berlin");
    area += std::string(6, '\0').replace(0, 2, "40") + std::string(22, 'H'); // name without terminator
    area += std::string("201\0\0\0Ess", 9); // partial record at the end
    const AreaLookup lookup(bytesOf(area), {});
    EXPECT_EQ(lookup.areaCodeCount(), 2u);
    EXPECT_EQ(lookup.Find("030123").name(), "Berlin");
    EXPECT_EQ(lookup.Find("040123").name(), std::string(21, 'H'));
    EXPECT_EQ(lookup.Find("0201123").name(), "0201er Vorwahl");
    EXPECT_EQ(lookup.Find("089123").name(), "0891er Vorwahl");
}

} // namespace
