/*
 * Reads a font line into a LogFont and writes one back: Parse fills the fields in Format's order,
 * and Format's output, when handed to Parse, restores the same fields.
 */
#include "callerdata/logfont.h"

#include "base/numberscanner.h"

#include <cstdio>
#include <cstring>

namespace callerdata {

void LogFont::Parse(std::string_view text)
{
    base::NumberScanner numbers(text);
    const auto height = numbers.next();
    if (!height)
        return;
    // The cast turns Format's unsigned form of a negative height back into its signed value, so
    // 4294967284 returns as -12 and is kept; only heights above 100 reset the font.
    if (static_cast<std::int32_t>(*height) > MaxHeight) {
        *this = LogFont {};
        return;
    }
    Height = static_cast<std::int32_t>(*height);
    std::int32_t* const longs[] = { &Width, &Escapement, &Orientation, &Weight };
    for (std::int32_t* field : longs) {
        const auto value = numbers.next();
        if (!value)
            return;
        *field = static_cast<std::int32_t>(*value);
    }
    std::uint8_t* const bytes[] = { &Italic, &Underline, &StrikeOut, &CharSet, &OutPrecision, &ClipPrecision,
        &Quality, &PitchAndFamily };
    // Each byte field keeps only the low eight bits of its number, so 300 is stored as 44.
    for (std::uint8_t* field : bytes) {
        const auto value = numbers.next();
        if (!value)
            return;
        *field = static_cast<std::uint8_t>(*value & 0xFFu);
    }
    // The face name may itself contain blanks ("Courier New"): it is everything after the one
    // blank that separates it from the numbers.
    std::string_view rest = numbers.rest();
    if (rest.empty())
        return;
    // Only the one separating blank is dropped; any further leading blank stays part of the face
    // name.
    if (rest.starts_with(' '))
        rest.remove_prefix(1);
    base::setFixedText(FaceName, rest);
}

std::string LogFont::Format() const
{
    const auto u
        = [](std::int32_t value) { return static_cast<unsigned long>(static_cast<std::uint32_t>(value)); };
    // Thirteen numbers of at most ten digits, each followed by a blank, need 143 bytes, well
    // within 256.
    char line[256];
    std::snprintf(line, sizeof line, "%lu %lu %lu %lu %lu %lu %lu %lu %lu %lu %lu %lu %lu ", u(Height),
        u(Width), u(Escapement), u(Orientation), u(Weight), static_cast<unsigned long>(Italic),
        static_cast<unsigned long>(Underline), static_cast<unsigned long>(StrikeOut),
        static_cast<unsigned long>(CharSet), static_cast<unsigned long>(OutPrecision),
        static_cast<unsigned long>(ClipPrecision), static_cast<unsigned long>(Quality),
        static_cast<unsigned long>(PitchAndFamily));
    return line + std::string(faceName());
}

} // namespace callerdata
