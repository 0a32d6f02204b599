#include "dialout/dialtext.h"

#include "callerdata/arealookup.h"

#include <gtest/gtest.h>

namespace {

using dialout::DialText;

TEST(DialTextTest, CarrierPrefixGoesInFrontOfNumbersOutsideTheOwnArea)
{
    struct Case {
        const char* number;
        DialText::CarrierPrefixes prefixes;
        const char* dialled;
    };
    const Case cases[] = {
        // Another area code gets the fixed-network carrier, a mobile number the mobile one.
        { "0301234", { "01019", "01013", "0201" }, "010190301234" },
        { "01711234", { "01019", "01013", "0201" }, "0101301711234" },
        { "01611234", { "01019", "01013", "0201" }, "0101301611234" },
        { "0162555", { "01019", "01013", "0201" }, "010190162555" },
        // The own area and a local number stay as they are...
        { "0201555", { "01019", "01013", "0201" }, "0201555" },
        { "555", { "01019", "01013", "0201" }, "555" },
        // ...and "00" begins like every national number: it gets the carrier too.
        { "0044123", { "01019", "", "0201" }, "010190044123" },
        // No carrier set, or no own area code (which every number then begins with): nothing.
        { "0301234", { "", "", "0201" }, "0301234" },
        { "0301234", { "01019", "01013", "" }, "0301234" },
        // Only the mobile carrier set: a fixed-network number gets the empty fixed one.
        { "0301234", { "", "01013", "0201" }, "0301234" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialText::WithCarrierPrefix(c.number, c.prefixes), c.dialled) << c.number;
}

TEST(DialTextTest, TheFirstMarkOfTheTemplateTakesTheNumber)
{
    EXPECT_EQ(DialText::Expand("ATDT$R", "0201555"), "ATDT0201555");
    EXPECT_EQ(DialText::Expand("$R$R", "12"), "12$R");
    // A template without the mark is sent alone, without the number.
    EXPECT_EQ(DialText::Expand("ATH", "0201555"), "ATH");
    EXPECT_EQ(DialText::Expand("", "0201555"), "");
}

TEST(DialTextTest, TelephonyNumberIsInternationalWhereTheAreaCodeIsKnown)
{
    const callerdata::AreaLookup& areas = callerdata::AreaLookup::BuiltIn();
    ASSERT_GT(areas.areaCodeCount(), 0u);
    EXPECT_EQ(DialText::TelephonyNumber("02011234567", areas), "+49(201)1234567");
    // Behind a five-digit carrier prefix the area code is looked up from the sixth digit.
    EXPECT_EQ(DialText::TelephonyNumber("0101902011234567", areas), "+49(10190201)1234567");
    // A local number and an international one stay as they are.
    EXPECT_EQ(DialText::TelephonyNumber("1234567", areas), "1234567");
    EXPECT_EQ(DialText::TelephonyNumber("0044201234", areas), "0044201234");
    EXPECT_EQ(DialText::TelephonyNumber("00", areas), "00");
    // The tables name every other national number after its first four characters.
    EXPECT_EQ(DialText::TelephonyNumber("09999123", areas), "+49(999)9123");
}

} // namespace
