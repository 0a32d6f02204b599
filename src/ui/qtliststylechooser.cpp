/*
 * Lets the user pick the call list's font and colour with Qt's dialogs, converting between the
 * settings' forms and Qt's: a LOGFONT record for the font and a packed integer for the colour.
 * Either method returns nullopt when the user cancels the dialog.
 */
#include "ui/qtliststylechooser.h"

#include "ui/colourref.h"
#include "ui/logfontconversion.h"
#include "ui/windows1252.h"

#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <algorithm>

namespace ui {

std::optional<callerdata::LogFont> QtListStyleChooser::chooseFont(const callerdata::LogFont& current)
{
    const QFont standard = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(
        &ok, fontOfLogFont(current, standard, callerdata::LogFont::MaxHeight), m_parent);
    if (!ok)
        return std::nullopt;
    // Kept as the character height in pixels (a negative LOGFONT height), within what the
    // settings take back.
    callerdata::LogFont font;
    // A font chosen in points has no pixel size set, so QFontInfo supplies the pixel size it
    // resolves to. The value is clamped into 1..MaxHeight before it is negated.
    const int pixels = chosen.pixelSize() > 0 ? chosen.pixelSize() : QFontInfo(chosen).pixelSize();
    font.Height = -std::clamp(pixels, 1, callerdata::LogFont::MaxHeight);
    font.Weight = chosen.weight();
    font.Italic = chosen.italic() ? 1 : 0;
    font.Underline = chosen.underline() ? 1 : 0;
    font.StrikeOut = chosen.strikeOut() ? 1 : 0;
    base::setFixedText(font.FaceName, toWindows1252(chosen.family()));
    return font;
}

std::optional<std::uint32_t> QtListStyleChooser::chooseColour(std::uint32_t current)
{
    // If colourOfRef cannot turn the current value into a colour, the dialog starts at black.
    const QColor chosen = QColorDialog::getColor(colourOfRef(current).value_or(Qt::black), m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    // Red goes in the lowest byte, green in the next and blue above it: red 0x12, green 0x34 and
    // blue 0x56 give 0x563412.
    return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8
        | static_cast<std::uint32_t>(chosen.blue()) << 16;
}

} // namespace ui
