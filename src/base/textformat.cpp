/*
 * Formats printf-style text without handing anything to the C library. formatText copies literal
 * characters and hands each '%' to parseDirective, then formats the next argument with
 * formatNumber or formatString. Arguments are used strictly in order through the index next. A
 * directive that cannot be parsed is copied as it stands and uses no value.
 */
#include "base/textformat.h"

#include <algorithm>
#include <vector>

namespace base {

namespace {

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool widthFromValue = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a number of at most four digits; longer widths are not meaningful for a 200-character text.
int readNumber(std::string_view text, size_t& at)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && isDigit(text[at])) {
        // Digits beyond the fourth are still consumed but not added, so "%123456d" reads a width
        // of 1234.
        if (digits < 4)
            value = value * 10 + (text[at] - '0');
        ++digits;
        ++at;
    }
    return value;
}

// Parses the directive after a '%' at `at`; false when it is not one we understand.
bool parseDirective(std::string_view format, size_t& at, Directive& directive)
{
    for (; at < format.size(); ++at) {
        const char c = format[at];
        if (c == '-')
            directive.leftAlign = true;
        else if (c == '0')
            directive.zeroPad = true;
        else if (c == '+')
            directive.plus = true;
        else if (c == ' ')
            directive.space = true;
        else if (c == '#')
            directive.alternate = true;
        else
            break;
    }
    if (at < format.size() && format[at] == '*') {
        directive.widthFromValue = true;
        ++at;
    } else {
        directive.width = readNumber(format, at);
    }
    if (at < format.size() && format[at] == '.') {
        ++at;
        directive.precision = readNumber(format, at);
    }
    // Length modifiers are skipped without effect, since every number arrives as a 64-bit value.
    while (at < format.size() && (format[at] == 'h' || format[at] == 'l'))
        ++at;
    // A '%' sequence that runs to the end of the format has no conversion, so formatText copies it
    // as it stands.
    if (at >= format.size())
        return false;
    directive.conversion = format[at++];
    // A conversion letter outside this set makes the whole directive be copied literally; '%' is
    // accepted here and printed by formatText.
    return std::string_view("diuxXcs%").find(directive.conversion) != std::string_view::npos;
}

std::string digitsOf(uint64_t value, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

std::string formatNumber(const Directive& d, int64_t value)
{
    std::string sign;
    std::string body;
    switch (d.conversion) {
    case 'd':
    case 'i': {
        const uint64_t magnitude
            = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
        body = digitsOf(magnitude, 10, false);
        sign = value < 0 ? "-" : d.plus ? "+" : d.space ? " " : "";
        break;
    }
    case 'u':
        // As the C library prints an int argument: its 32-bit two's complement.
        body = digitsOf(static_cast<uint32_t>(value), 10, false);
        break;
    case 'x':
    case 'X':
        // Like %u, %x prints the low 32 bits: -1 gives ffffffff. The '#' flag adds 0x only for a
        // non-zero value.
        body = digitsOf(static_cast<uint32_t>(value), 16, d.conversion == 'X');
        if (d.alternate && value != 0)
            sign = d.conversion == 'X' ? "0X" : "0x";
        break;
    case 'c':
        body = std::string(1, static_cast<char>(value));
        break;
    default:
        break;
    }
    // A precision pads the digits with zeros to at least that many, not counting the sign: "%.3d"
    // of 7 gives 007.
    if (d.precision >= 0 && d.conversion != 'c' && body.size() < static_cast<size_t>(d.precision))
        body.insert(0, static_cast<size_t>(d.precision) - body.size(), '0');
    const size_t length = sign.size() + body.size();
    const size_t width = static_cast<size_t>(d.width);
    if (length >= width)
        return sign + body;
    const size_t fill = width - length;
    if (d.leftAlign)
        return sign + body + std::string(fill, ' ');
    // Zero padding goes between sign and digits and is ignored when a precision is given: "%05d"
    // of -42 gives -0042.
    if (d.zeroPad && d.precision < 0 && d.conversion != 'c')
        return sign + std::string(fill, '0') + body;
    return std::string(fill, ' ') + sign + body;
}

std::string formatString(const Directive& d, std::string_view value)
{
    if (d.precision >= 0 && value.size() > static_cast<size_t>(d.precision))
        value = value.substr(0, static_cast<size_t>(d.precision));
    std::string text(value);
    const size_t width = static_cast<size_t>(d.width);
    if (text.size() < width) {
        if (d.leftAlign)
            text.append(width - text.size(), ' ');
        else
            text.insert(0, width - text.size(), ' ');
    }
    return text;
}

} // namespace

std::string formatText(std::string_view format, std::initializer_list<FormatArgument> values)
{
    const std::vector<FormatArgument> arguments(values);
    size_t next = 0;
    std::string out;
    size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c != '%') {
            out += c;
            ++at;
            continue;
        }
        const size_t start = at++;
        Directive directive;
        if (!parseDirective(format, at, directive)) {
            // The directive up to where parsing stopped is copied, and no value is used.
            out.append(format.substr(start, at - start));
            continue;
        }
        if (directive.conversion == '%') {
            out += '%';
            continue;
        }
        const auto verbatim = [&] { out.append(format.substr(start, at - start)); };
        if (directive.widthFromValue) {
            // When the width value is missing or is a text, the width and the value it was meant
            // for are both skipped, but next never passes the end.
            if (next >= arguments.size() || !std::holds_alternative<int64_t>(arguments[next])) {
                verbatim();
                next = std::min(next + 2, arguments.size());
                continue;
            }
            const int64_t width = std::get<int64_t>(arguments[next++]);
            if (width < 0)
                directive.leftAlign = true;
            // A negative width means left alignment, as in printf, and the size is capped at 9999:
            // -20 gives a left-aligned width of 20.
            directive.width = static_cast<int>(std::min<int64_t>(width < 0 ? -width : width, 9999));
        }
        if (next >= arguments.size()) {
            verbatim();
            continue;
        }
        const FormatArgument& value = arguments[next];
        if (directive.conversion == 's') {
            if (!std::holds_alternative<std::string_view>(value)) {
                verbatim();
                ++next;
                continue;
            }
            out += formatString(directive, std::get<std::string_view>(value));
        } else {
            if (!std::holds_alternative<int64_t>(value)) {
                verbatim();
                ++next;
                continue;
            }
            out += formatNumber(directive, std::get<int64_t>(value));
        }
        ++next;
    }
    return out;
}

} // namespace base
