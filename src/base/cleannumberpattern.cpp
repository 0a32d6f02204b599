/*
 * Keeps digits and '*' and skips the allowed separators; the first other character abandons the
 * cleaned copy and returns the input unchanged.
 */
#include "base/cleannumberpattern.h"

namespace base {

std::string cleanNumberPattern(std::string_view text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '*')
            cleaned += c;
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '/' && c != '+')
            return std::string(text);
    }
    return cleaned;
}

} // namespace base
