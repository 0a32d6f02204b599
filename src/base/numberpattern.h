#pragma once

#include <string>
#include <string_view>

namespace base {

// A number as people write it, reduced to what is dialled or matched: digits and '*' are kept;
// blanks, '-', '(', ')', '/' and '+' are dropped. A text with any other character is not a
// number written this way and comes back as it is.
std::string cleanNumberPattern(std::string_view text);

} // namespace base
