#pragma once

#include <string>
#include <string_view>

namespace base {

// A number as a person writes it ("0201 / 12-34", "+49 (201) 1234*") cleaned for comparing
// or dialling: digits and '*' are kept; blanks, "-", "(", ")", "/" and "+" are dropped. A text
// with any other character is not a number written with separators, and comes back unchanged.
// The action list cleans its patterns so, and the DDE execute its numbers to dial.
std::string cleanNumberPattern(std::string_view text);

} // namespace base
