/*
 * Converts Windows-1252 to and from UTF-8, and CP850 to Windows-1252. Going to UTF-8, each byte
 * becomes one code point, looked up in HighControls for 0x80-0x9F and kept as it is otherwise;
 * appendUtf8 then encodes that code point. Going back, windows1252FromUtf8 decodes and validates
 * each UTF-8 sequence, and windows1252Byte maps the resulting code point. CP850 is mapped byte by
 * byte through a table.
 */
#include "base/windows1252.h"

#include <array>
#include <cstdint>

namespace base {

namespace {

// The characters of 0x80 to 0x9F; the rest of Windows-1252 is Latin-1.
constexpr std::array<char32_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

void appendUtf8(std::string& out, char32_t c)
{
    // Below 0x80 a code point is one byte and below 0x800 two: 0xE9 becomes C3 A9. From 0x800 on
    // it takes three bytes.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Windows-1252 reaches no further than the Basic Multilingual Plane.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char windows1252Byte(char32_t c)
{
    // ASCII and 0xA0-0xFF are the same as code point and byte; only the other code points need the
    // table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    // A character Windows-1252 cannot hold becomes '?', so an unmappable character never fails the
    // conversion.
    return '?';
}

} // namespace

std::string utf8FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char byte : text) {
        const auto value = static_cast<unsigned char>(byte);
        appendUtf8(out, value >= 0x80 && value <= 0x9F ? HighControls[value - 0x80] : char32_t { value });
    }
    return out;
}

std::optional<std::string> windows1252FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        char32_t least = 0;
        // Continuation bytes, 0xC0, 0xC1 and bytes above 0xF4 are rejected as lead bytes, since
        // the last three could only start over-long forms or values past 0x10FFFF.
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text makes the whole text invalid; i < size, so the
        // subtraction cannot underflow.
        if (length > text.size() - i)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Over-long forms, values beyond Unicode and UTF-16 surrogates are refused: E0 80 80
        // decodes to 0, which is below 0x800.
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out += windows1252Byte(c);
        i += length;
    }
    return out;
}

namespace {

// The Windows-1252 byte of each CP850 byte from 0x80 on; '?' where Windows-1252 has no such
// character.
constexpr unsigned char Cp850Upper[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xF8, 0xA3, 0xD8, 0xD7, 0x83,
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0xAE, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xC1, 0xC2, 0xC0, 0xA9, 0x3F, 0x3F, 0x3F, 0x3F, 0xA2, 0xA5, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xE3, 0xC3, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xA4,
    0xF0, 0xD0, 0xCA, 0xCB, 0xC8, 0x3F, 0xCD, 0xCE, 0xCF, 0x3F, 0x3F, 0x3F, 0x3F, 0xA6, 0xCC, 0x3F,
    0xD3, 0xDF, 0xD4, 0xD2, 0xF5, 0xD5, 0xB5, 0xFE, 0xDE, 0xDA, 0xDB, 0xD9, 0xFD, 0xDD, 0xAF, 0xB4,
    0xAD, 0xB1, 0x3F, 0xBE, 0xB6, 0xA7, 0xF7, 0xB8, 0xB0, 0xA8, 0xB7, 0xB9, 0xB3, 0xB2, 0x3F, 0xA0,
};

} // namespace

std::string windows1252FromCp850(std::string_view text)
{
    std::string converted(text);
    for (char& c : converted) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x80 are the same in both encodings, so only the upper half goes through the
        // table, at index byte - 0x80.
        if (byte >= 0x80)
            c = static_cast<char>(Cp850Upper[byte - 0x80]);
    }
    return converted;
}

} // namespace base
