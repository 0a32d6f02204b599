#include "dialout/serialframe.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using dialout::SerialFrame;

TEST(SerialFrameTest, PlainFrameForAnEmptyDialString)
{
    // T = "PDIAL123", L = 9. Checksum over 72 01 09 50 44 49 41 4C 31 32 33 00, worked by hand:
    // rotate right, then add: 72, 3A, 26, 63, F5, 43, E2, BD, 0F, B9, 0F, 87.
    const Bytes expected {
        0xF0, 0x03, 0x02, 0x14, // 0: start
        0x87, // 4: checksum
        0x72, 0x01, 0x09, // 5: 'r', 1, L
        'P', 'D', 'I', 'A', 'L', '1', '2', '3', 0x00, // 8: T and its zero
        0x14, 0x0D, // 17: end
    };
    EXPECT_EQ(SerialFrame::Build("", "123"), expected);
}

TEST(SerialFrameTest, LengthAndChecksumThatAreFrameMarksAreStuffed)
{
    // "PDIAL123456": L = 12 = 0C goes as 0C 07.
    const Bytes longer {
        0xF0, 0x03, 0x02, 0x14, // 0: start
        0x1A, // 4: checksum
        0x72, 0x01, 0x0C, 0x07, // 5: 'r', 1, L stuffed
        'P', 'D', 'I', 'A', 'L', '1', '2', '3', '4', '5', '6', 0x00, // 9: T
        0x14, 0x0D,
    };
    EXPECT_EQ(SerialFrame::Build("", "123456"), longer);
    // "PDIAL0": checksum 03 goes as 0C 06.
    const Bytes stuffedSum {
        0xF0, 0x03, 0x02, 0x14, // 0: start
        0x0C, 0x06, // 4: checksum 03 stuffed
        0x72, 0x01, 0x07, // 6
        'P', 'D', 'I', 'A', 'L', '0', 0x00, // 9
        0x14, 0x0D,
    };
    EXPECT_EQ(SerialFrame::Build("", "0"), stuffedSum);
}

TEST(SerialFrameTest, DialStringPartGoesBetweenPAndDial)
{
    const auto frame = SerialFrame::Build("ATD", "1");
    ASSERT_TRUE(frame);
    const std::string text(frame->begin() + 8, frame->end() - 3);
    EXPECT_EQ(text, "PATDDIAL1");
    EXPECT_EQ((*frame)[7], text.size() + 1);
}

TEST(SerialFrameTest, TextLongerThanItsOneByteLengthIsRefused)
{
    // "P" + "DIAL" + 249 digits = 254 characters, L = 255: the longest that fits.
    EXPECT_TRUE(SerialFrame::Build("", std::string(249, '1')));
    EXPECT_FALSE(SerialFrame::Build("", std::string(250, '1')));
}

} // namespace
