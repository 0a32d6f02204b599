#include "ui/logfontconversion.h"

#include "ui/windows1252.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {

QFont fontOfLogFont(const callerdata::LogFont& font, const QFont& base, int maxPixelHeight)
{
    QFont result = base;
    if (!font.faceName().empty())
        result.setFamily(fromWindows1252(font.faceName()));
    if (font.Height < 0) {
        // Widened first: the most negative height has no positive counterpart in 32 bits.
        const std::int64_t character = -static_cast<std::int64_t>(font.Height);
        result.setPixelSize(static_cast<int>(std::min<std::int64_t>(character, maxPixelHeight)));
    } else if (font.Height > 0) {
        // Qt sizes a font by its character height; the cell height is that plus the internal
        // leading, so the character height is scaled down by the font's own proportion.
        const int cell = std::min(font.Height, maxPixelHeight);
        result.setPixelSize(cell);
        const int measured = QFontMetrics(result).height();
        if (measured > cell)
            result.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / measured))));
    }
    // LOGFONT weights (100 thin ... 400 normal ... 700 bold ... 900 heavy) are Qt's own scale;
    // 0 means "don't care", which is the normal weight.
    result.setWeight(
        font.Weight > 0 ? static_cast<QFont::Weight>(std::clamp(font.Weight, 1, 1000)) : QFont::Normal);
    result.setItalic(font.Italic != 0);
    result.setUnderline(font.Underline != 0);
    result.setStrikeOut(font.StrikeOut != 0);
    return result;
}

} // namespace ui
