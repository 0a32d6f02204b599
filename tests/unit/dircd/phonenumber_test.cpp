#include "phonenumber.h"

#include <gtest/gtest.h>

namespace dircd {
namespace {

TEST(PhoneNumber, EveryWrittenFormOfANumberIsTheMonitorsForm)
{
    struct Case {
        const char* written;
        const char* number;
    };
    const Case cases[] = {
        { "+49 201 123456", "0201123456" },
        { "0049201123456", "0201123456" },
        { "(0201) 12 34 56", "0201123456" },
        { "0201/123456", "0201123456" },
        { "0201-12 34-56", "0201123456" },
        { "+49 (0)201 123456", "0201123456" },
        { "+49-201-123456", "0201123456" },
        { "tel:+49-201-123456", "0201123456" },
        { " 0201.123456 ", "0201123456" },
        { "0171 1234567", "01711234567" },
        // Other countries keep their country code behind "00".
        { "+44 20 7946 0000", "00442079460000" },
        { "0044 20 7946 0000", "00442079460000" },
        // An extension or a remark after the number ends it.
        { "0201 123456 (Büro)", "0201123456" },
        { "0201 123456 ext. 12", "0201123456" },
        // No number the monitor could give: a local number, letters, too short, too long.
        { "123456", "" },
        { "Büro", "" },
        { "+", "" },
        { "012", "" },
        { "0201 1234567890123456", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneNumber::Normalised(c.written), c.number) << c.written;
}

} // namespace
} // namespace dircd
