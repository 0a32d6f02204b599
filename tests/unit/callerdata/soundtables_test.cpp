/*
 * Checks the four 256-entry byte tables and the ToLine/FromLine conversions of SoundTables against
 * fixed rows, against the direction of each table half, and against an independent A-law decoder.
 * Bytes headed for the line are read by reversing their bit order and decoding them as G.711
 * A-law, so each 8-bit sample can be compared with the level it should produce. A round trip
 * through ToLine and then FromLine must also land within a few steps of where it started.
 */
#include "callerdata/soundtables.h"

#include <cstdlib>
#include <gtest/gtest.h>

using callerdata::SoundTables;

namespace {

std::uint8_t reversed(std::uint8_t b)
{
    // Moves bit i to bit 7 - i, so 0x2A (00101010) becomes 0x54 (01010100), which is the pair the
    // test of ToLine(0x80) relies on.
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
    return r;
}

// G.711 A-law decoding to a 16-bit value, written from the standard's segment table.
int aLawValue(std::uint8_t code)
{
    // Undoes A-law's inversion of alternate bits before the sign, segment and step fields are
    // read. For example, 0xD5 becomes 0x80, which is segment 0 with magnitude 8 and the sign set,
    // so it decodes to +8.
    code ^= 0x55;
    const int segment = (code >> 4) & 7;
    int magnitude = ((code & 0x0F) << 4) + 8;
    if (segment > 0)
        magnitude = (magnitude + 0x100) << (segment - 1);
    return (code & 0x80) ? magnitude : -magnitude;
}

// One expected lookup: the table, the index into it, and the byte that must be found there.
struct Row {
    const std::array<std::uint8_t, 256>* table;
    std::uint8_t in;
    std::uint8_t out;
};

TEST(SoundTables, KnownRowsOfAllFourTables)
{
    const auto* one = &SoundTables::LinearToCode;
    const auto* two = &SoundTables::CodeToLine;
    const auto* three = &SoundTables::LineToCode;
    const auto* four = &SoundTables::CodeToLinear;
    const Row rows[] = {
        { one, 0x00, 0x1F }, { one, 0x40, 0x2F }, { one, 0x7F, 0x77 }, { one, 0x80, 0xFF }, { one, 0xC0, 0xAF },
        { one, 0xFF, 0x9F },
        { two, 0x00, 0xAB }, { two, 0x01, 0x55 }, { two, 0x02, 0xD5 }, { two, 0x40, 0xD7 }, { two, 0x7F, 0x2B },
        { two, 0x80, 0xAB }, { two, 0x81, 0x54 }, { two, 0xC0, 0xD6 }, { two, 0xFE, 0x2A }, { two, 0xFF, 0x2A },
        { three, 0x00, 0xAB }, { three, 0x01, 0x2B }, { three, 0x02, 0xE3 }, { three, 0x40, 0xA9 },
        { three, 0x7F, 0x51 }, { three, 0x80, 0xAC }, { three, 0x81, 0x2C }, { three, 0xC0, 0xAA },
        { three, 0xFE, 0xD2 }, { three, 0xFF, 0x52 },
        { four, 0x00, 0x00 }, { four, 0x1E, 0x00 }, { four, 0x1F, 0x02 }, { four, 0x20, 0x05 }, { four, 0x40, 0x64 },
        { four, 0x7F, 0x80 }, { four, 0x80, 0xFF }, { four, 0x9F, 0xFF }, { four, 0xC0, 0x9D }, { four, 0xFE, 0x80 },
        { four, 0xFF, 0x80 },
    };
    for (const Row& row : rows)
        EXPECT_EQ((*row.table)[row.in], row.out) << "table " << (row.table - one) + 1 << " at " << int { row.in };
}

TEST(SoundTables, CodesRiseAndFallOverEachHalf)
{
    // Only neighbours within the same half are compared, so the jump from index 0x7F to 0x80 is
    // never checked; in LinearToCode it goes from 0x77 up to 0xFF.
    for (std::size_t i = 0; i < 0x7F; ++i) {
        EXPECT_LE(SoundTables::LinearToCode[i], SoundTables::LinearToCode[i + 1]) << i;
        EXPECT_LE(SoundTables::CodeToLinear[i], SoundTables::CodeToLinear[i + 1]) << i;
    }
    for (std::size_t i = 0x80; i < 0xFF; ++i) {
        EXPECT_GE(SoundTables::LinearToCode[i], SoundTables::LinearToCode[i + 1]) << i;
        EXPECT_GE(SoundTables::CodeToLinear[i], SoundTables::CodeToLinear[i + 1]) << i;
    }
}

// What leaves on the line is A-law with the bits of each byte reversed: read that way, every
// sample comes out at its level (the 8-bit value times 64, turned in polarity) within the
// coarsest A-law step.
TEST(SoundTables, SentBytesAreBitReversedALawOfTheSample)
{
    EXPECT_EQ(SoundTables::ToLine(0x80), 0x2A);
    EXPECT_EQ(reversed(SoundTables::ToLine(0x80)), 0x54);
    for (int sample = 0; sample < 256; ++sample) {
        // Sample 0 expects +8192, sample 128 expects 0, and sample 255 expects -8128.
        const int expected = -(sample - 128) * 64;
        const int onLine = aLawValue(reversed(SoundTables::ToLine(static_cast<std::uint8_t>(sample))));
        EXPECT_LE(std::abs(onLine - expected), 1024) << sample;
        // At 128 the expected level is zero and has no sign, while the decoder never returns zero
        // (its smallest results are ±8), so only the distance is checked there.
        if (sample != 128) {
            EXPECT_EQ(onLine < 0, expected < 0) << sample;
        }
    }
}

TEST(SoundTables, RecordingWhatWasSentGivesTheSampleBack)
{
    for (int sample = 0; sample < 256; ++sample) {
        const int back = SoundTables::FromLine(SoundTables::ToLine(static_cast<std::uint8_t>(sample)));
        EXPECT_LE(std::abs(back - sample), 5) << sample;
    }
    // A-law silence from the line is silence in the recording.
    EXPECT_EQ(SoundTables::FromLine(reversed(0x54)), 0x80);
    EXPECT_EQ(SoundTables::FromLine(reversed(0xD5)), 0x80);
}

} // namespace
