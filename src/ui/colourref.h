#pragma once

#include <QColor>
#include <cstdint>
#include <optional>

namespace ui {

// A colour as the settings keep it: 0x00BBGGRR, the layout of a Windows COLORREF. Bit 31 set
// stands for the system's standard colour, for which there is none here.
std::optional<QColor> colourOfRef(std::uint32_t value);

} // namespace ui
