/*
 * Unpacks the low three bytes as red, green and blue: 0x00FF8000 gives red 0, green 128, blue 255.
 */
#include "ui/colourref.h"

namespace ui {

std::optional<QColor> colourOfRef(std::uint32_t value)
{
    if (value & 0x80000000u)
        return std::nullopt;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
        static_cast<int>((value >> 16) & 0xFF));
}

} // namespace ui
