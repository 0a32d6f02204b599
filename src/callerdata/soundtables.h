#pragma once

#include <array>
#include <cstdint>

namespace callerdata {

// The conversions between 8-bit linear samples and the bytes of the B channel. The line carries
// 8 kHz A-law in the bit order the CAPI driver passes it: each byte with its bits reversed
// (A-law silence 0x54 travels as 0x2A). Both directions go through a mu-law code in between:
// sending maps a sample by LinearToCode and then CodeToLine, recording maps a line byte by
// LineToCode and then CodeToLinear. The two directions mirror each other, so a recorded
// announcement sent again keeps its level and polarity; against the sample the line's
// polarity is turned.
struct SoundTables {
    static const std::array<std::uint8_t, 256> LinearToCode;
    static const std::array<std::uint8_t, 256> CodeToLine;
    static const std::array<std::uint8_t, 256> LineToCode;
    static const std::array<std::uint8_t, 256> CodeToLinear;

    // One 8-bit unsigned sample as the byte sent on the line.
    static std::uint8_t ToLine(std::uint8_t sample) { return CodeToLine[LinearToCode[sample]]; }
    // One received line byte as an 8-bit unsigned sample.
    static std::uint8_t FromLine(std::uint8_t line) { return CodeToLinear[LineToCode[line]]; }
};

} // namespace callerdata
