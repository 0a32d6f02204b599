#pragma once

#include "base/fixedtext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace callerdata {

// A font as the settings files describe it: the fields of a Windows LOGFONT (60 bytes), all zero
// meaning the default font. In the files it is one line of thirteen numbers separated by blanks
// (height, width, escapement, orientation, weight, then italic, underline, strike-out, character
// set, output precision, clip precision, quality, pitch-and-family, one byte each), one more
// blank and the face name.
struct LogFont {
    // A height above this is not a font anyone chose: such a line resets the font.
    static constexpr std::int32_t MaxHeight = 100;

    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::int32_t Escapement = 0;
    std::int32_t Orientation = 0;
    std::int32_t Weight = 0;
    std::uint8_t Italic = 0;
    std::uint8_t Underline = 0;
    std::uint8_t StrikeOut = 0;
    std::uint8_t CharSet = 0;
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;
    char FaceName[32] {};

    std::string_view faceName() const { return base::fixedText(FaceName); }
    bool isDefault() const { return *this == LogFont {}; }

    // Takes the numbers and the face name of a font line (the text after the record's tag).
    // A height of 101 or more resets the whole font to zero. Otherwise the numbers are taken as
    // far as they go (a missing one leaves its field as it is); after the thirteenth, one blank
    // and the rest of the line are the face name.
    void Parse(std::string_view text);
    // The line text that Parse reads back: "%lu %lu ... %lu %s", negative values as their
    // unsigned 32-bit form.
    std::string Format() const;

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

} // namespace callerdata
