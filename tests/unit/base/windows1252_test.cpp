#include "base/windows1252.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Windows1252, EveryByteGoesToUtf8AndBack)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = base::utf8FromWindows1252(all);
    EXPECT_EQ(base::utf8FromWindows1252("\x80\xE4\x9F"), "\u20AC\u00E4\u0178");
    EXPECT_EQ(base::windows1252FromUtf8(utf8), all);
    // Characters outside Windows-1252, up to the last plane, become '?'.
    EXPECT_EQ(base::windows1252FromUtf8("\u0416x\U0010FFFF"), "?x?");
}

TEST(Windows1252, MalformedUtf8IsRefusedWhole)
{
    const char* cases[] = {
        "\x80", // continuation without a lead
        "a\xC3", // lead at the end
        "\xC3(", // lead without continuation
        "\xC0\xAF", // over-long '/'
        "\xE0\x80\xAF", // over-long '/' in three bytes
        "\xED\xA0\x80", // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_FALSE(base::windows1252FromUtf8(text).has_value());
    }
}

} // namespace
