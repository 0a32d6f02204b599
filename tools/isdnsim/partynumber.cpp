/*
 * Converts a party number between CAPI struct content and PartyNumber, and checks dialling
 * strings. The two directions meet at bit 8 of octet 3: encode clears it exactly when a
 * presentation is set, and decode of a calling number reads octet 3a only when it is clear.
 */
#include "partynumber.h"

#include "bytereader.h"

namespace isdnsim {

std::optional<PartyNumber> PartyNumber::decode(std::span<const uint8_t> content, Kind kind)
{
    if (content.empty())
        return std::nullopt;
    ByteReader reader(content);
    PartyNumber number;
    // Example: {0x21, 0x83, '1', '2'} as a calling number gives plan 0x21, presentation 0x83 and
    // digits "12", while {0xA1, '1', '2'} gives no presentation. A single byte yields a number
    // with no digits.
    reader.u8(number.typeAndPlan);
    // The called party number has no octet 3a; for the others the extension bit tells.
    if (kind == Kind::Calling && (number.typeAndPlan & 0x80) == 0 && !reader.atEnd()) {
        uint8_t presentation = 0;
        reader.u8(presentation);
        number.presentation = presentation;
    }
    for (uint8_t digit : reader.rest())
        number.digits.push_back(static_cast<char>(digit));
    return number;
}

std::vector<uint8_t> PartyNumber::encode() const
{
    std::vector<uint8_t> out;
    if (presentation) {
        out.push_back(static_cast<uint8_t>(typeAndPlan & 0x7F));
        out.push_back(*presentation);
    } else {
        out.push_back(static_cast<uint8_t>(typeAndPlan | 0x80));
    }
    for (char digit : digits)
        out.push_back(static_cast<uint8_t>(digit));
    return out;
}

bool isDialString(const std::string& digits)
{
    // The length limit is checked before the characters, and an empty string passes.
    if (digits.size() > 32)
        return false;
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || c == '*' || c == '#'))
            return false;
    }
    return true;
}

} // namespace isdnsim
