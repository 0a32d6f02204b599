#pragma once

#include "callerdata/logfont.h"

#include <cstdint>
#include <optional>

namespace mainwindow {

// The desktop's choosers of a colour and of a font, as the option dialogs offer them.
class AppearanceChooser {
public:
    virtual ~AppearanceChooser() = default;
    // A colour (0x00BBGGRR) chosen starting from `current` (bit 31: the standard colour); none
    // when the user cancelled.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t current) = 0;
    // A font chosen starting from `current` (all zero: the standard font); none when cancelled.
    virtual std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) = 0;
};

} // namespace mainwindow
