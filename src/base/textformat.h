#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace base {

// One value for formatText: a number or a text.
using FormatArgument = std::variant<int64_t, std::string_view>;

// printf-style formatting of a text from the string table with the values given. The format
// comes from the resource library, so it is not trusted: a conversion whose value is missing or
// of the wrong kind (a number for %s, a text for %d) is copied as it stands instead of being
// given to the C library, which could read past the arguments; its value is used up all the
// same, so that the directives after it keep their own. Understood: flags "-0+ #", a
// width (or "*" taken from the values), a precision, the length modifiers h, l, ll (ignored),
// and the conversions d, i, u, x, X, c, s and %.
std::string formatText(std::string_view format, std::initializer_list<FormatArgument> values);

} // namespace base
