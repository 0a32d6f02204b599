#pragma once

#include "contact.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace dircd {

// Reads the cards of a vCard file (versions 2.1, 3.0 and 4.0, as address books export them):
// N or FN for the name, ORG, the first ADR, and every TEL with its TYPE (fax, cell). Folded
// lines are joined, the escapes "\n", "\,", "\;" and "\\" undone. The file is outside input:
// a property line longer than MaxLineLength is skipped, a card keeps at most MaxPhones
// numbers and a text at most MaxFieldLength bytes, and a card that never ends (no END:VCARD)
// is dropped. Cards without a name or without a number are of no use to the directory and
// are left out.
class VCardReader {
public:
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::size_t MaxFieldLength = 200;
    static constexpr std::size_t MaxPhones = 32;

    static std::vector<Contact> Read(std::string_view text);
};

} // namespace dircd
