#include "base/numberscanner.h"

#include <gtest/gtest.h>
#include <optional>

using base::NumberScanner;

namespace {

TEST(NumberScanner, ReadsLikeTheCConversionsIntoThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    const Case cases[] = {
        { "42", 42u },
        { " \t-13", 4294967283u }, // white space skipped; negative values as their 32-bit form
        { "4294967283", 4294967283u },
        { "+7|x", 7u },
        { "12abc", 12u },
        { "4294967296", 0u }, // an over-long number wraps instead of failing
        { "18446744073709551603", 4294967283u }, // -13 as a 64-bit unsigned long
        { "", std::nullopt },
        { "-", std::nullopt },
        { "- 5", std::nullopt },
        { "|5", std::nullopt },
        { "x1", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberScanner::first(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberScanner, ReadsOneNumberAfterAnotherAndStopsAtTheFirstThatIsNone)
{
    NumberScanner numbers("1 -2  3 Arial 4");
    EXPECT_EQ(numbers.next(), 1u);
    EXPECT_EQ(numbers.next(), static_cast<std::uint32_t>(-2));
    EXPECT_EQ(numbers.next(), 3u);
    EXPECT_EQ(numbers.rest(), " Arial 4");
    EXPECT_EQ(numbers.next(), std::nullopt);
    EXPECT_EQ(numbers.rest(), " Arial 4"); // nothing consumed by a failed read
}

} // namespace
