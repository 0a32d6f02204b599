#pragma once

#include "callerdata/logfont.h"

#include <cstdint>
#include <optional>

namespace dialogs {

// The desktop's own choosers of a font and of a colour, for the list options and the extra
// display's. Each returns what
// the user chose, none when the chooser was cancelled.
class ListStyleChooser {
public:
    virtual ~ListStyleChooser() = default;

    virtual std::optional<callerdata::LogFont> chooseFont(const callerdata::LogFont& current) = 0;
    // Colours are 0x00BBGGRR; bit 31 set is the standard colour.
    virtual std::optional<std::uint32_t> chooseColour(std::uint32_t current) = 0;
};

} // namespace dialogs
