#include "base/textformat.h"

#include <gtest/gtest.h>

namespace {

using base::formatText;

TEST(TextFormat, FormatsLikePrintf)
{
    struct Case {
        std::string expected;
        std::string actual;
    };
    const Case cases[] = {
        { "errorcode 3301 (text).", formatText("errorcode %X (%s).", { 0x3301, "text" }) },
        { "0xa|  -7|-7  |007", formatText("%#x|%4d|%-4d|%03d", { 10, -7, -7, 7 }) },
        { "12 min 5s", formatText("%ld min %lds", { 12, 5 }) },
        { "abc|  ab|x   ", formatText("%.3s|%4.2s|%-*s", { "abcdef", "abc", 4, "x" }) },
        { "100% 4294967295", formatText("100%% %u", { -1 }) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(TextFormat, LeavesDirectivesWithoutAFittingValueAsTheyStand)
{
    // A format from a damaged or foreign library must not make the formatter read values that
    // are not there, or read a number as a text.
    EXPECT_EQ(formatText("%s and %d", { 5, "x" }), "%s and %d");
    EXPECT_EQ(formatText("%d %d %s", { 1 }), "1 %d %s");
    EXPECT_EQ(formatText("%n%p%", {}), "%n%p%");
    EXPECT_EQ(formatText("%*d|%d", { "wide", 3, 4 }), "%*d|4");
}

} // namespace
