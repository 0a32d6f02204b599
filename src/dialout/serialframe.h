#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace dialout {

// The framed dial request a terminal adapter takes on its serial port, in place of a plain
// dial string:
//
//   F0 03 02 14  stuffed( C, 'r' 01 L T... 00 )  14 0D
//
// T is "P" + the dial string's part before "$R" + "DIAL" + the number, sent with its
// terminating zero byte; L is T's length without the zero, plus one. C is the checksum over
// the body ('r' up to the zero byte): start with 0 and for every byte rotate C right by one
// bit within its 8 bits, then add the byte modulo 256. Stuffing replaces each byte 02, 03, 0C
// and 0D (the frame's own marks) by 0C followed by 05, 06, 07 or 08.
class SerialFrame {
public:
    static constexpr std::uint8_t Start[] = { 0xF0, 0x03, 0x02, 0x14 };
    static constexpr std::uint8_t End[] = { 0x14, 0x0D };
    static constexpr std::uint8_t Escape = 0x0C;

    // The frame for `number` with the dial string part `prefix`; none when T is too long for
    // its one-byte length.
    static std::optional<std::vector<std::uint8_t>> Build(std::string_view prefix, std::string_view number);

    static std::uint8_t Checksum(const std::vector<std::uint8_t>& body);
};

} // namespace dialout
