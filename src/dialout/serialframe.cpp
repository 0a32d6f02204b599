/*
 * Builds the framed dial request described with SerialFrame. Build() assembles the body,
 * Checksum() sums it, and appendStuffed() escapes the checksum and each body byte, with the fixed
 * start and end marks around them.
 */
#include "dialout/serialframe.h"

#include <string>

namespace dialout {

namespace {

constexpr std::uint8_t BodyMark = 'r';
constexpr std::uint8_t BodyKind = 0x01;

// The escape's second byte for a byte that must be stuffed, 0 for one that goes as it is.
std::uint8_t stuffed(std::uint8_t byte)
{
    switch (byte) {
    case 0x02:
        return 0x05;
    case 0x03:
        return 0x06;
    case 0x0C:
        return 0x07;
    case 0x0D:
        return 0x08;
    default:
        return 0;
    }
}

void appendStuffed(std::vector<std::uint8_t>& frame, std::uint8_t byte)
{
    if (const std::uint8_t second = stuffed(byte); second != 0) {
        frame.push_back(SerialFrame::Escape);
        frame.push_back(second);
    } else {
        frame.push_back(byte);
    }
}

} // namespace

std::uint8_t SerialFrame::Checksum(const std::vector<std::uint8_t>& body)
{
    std::uint8_t sum = 0;
    for (std::uint8_t byte : body) {
        // This rotates right by one bit. With the body starting 'r' (0x72) and 01, the sum goes
        // 0x72, then 0x39 + 0x01 = 0x3A.
        sum = static_cast<std::uint8_t>((sum >> 1) | (sum << 7));
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    return sum;
}

std::optional<std::vector<std::uint8_t>> SerialFrame::Build(std::string_view prefix, std::string_view number)
{
    const std::string text = "P" + std::string(prefix) + "DIAL" + std::string(number);
    // L is the text's length plus one, in one byte.
    if (text.size() + 1 > 0xFF)
        return std::nullopt;
    std::vector<std::uint8_t> body { BodyMark, BodyKind, static_cast<std::uint8_t>(text.size() + 1) };
    body.insert(body.end(), text.begin(), text.end());
    // The zero byte enters the checksum but not L.
    body.push_back(0);

    std::vector<std::uint8_t> frame(std::begin(Start), std::end(Start));
    // The checksum is stuffed like the body and goes before it.
    appendStuffed(frame, Checksum(body));
    for (std::uint8_t byte : body)
        appendStuffed(frame, byte);
    frame.insert(frame.end(), std::begin(End), std::end(End));
    return frame;
}

} // namespace dialout
