/*
 * Runs Qt's colour and font dialogs for the appearance settings, converting between the stored
 * COLORREF and LOGFONT forms and Qt's types; a cancelled dialog gives no value.
 */
#include "ui/qtappearancechooser.h"

#include "ui/colourref.h"
#include "ui/logfontconversion.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

namespace ui {

std::optional<std::uint32_t> QtAppearanceChooser::chooseColour(std::uint32_t current)
{
    // A system-colour value (bit 31 set) has no QColor, so the dialog starts from black.
    const QColor start = colourOfRef(current).value_or(QColor(Qt::black));
    // The dialog sits over a modal window that is already open, and over the main parent
    // otherwise.
    const QColor chosen = QColorDialog::getColor(
        start, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_parent);
    if (!chosen.isValid())
        return std::nullopt;
    // 0x00BBGGRR
    return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8
        | static_cast<std::uint32_t>(chosen.blue()) << 16;
}

std::optional<callerdata::LogFont> QtAppearanceChooser::chooseFont(const callerdata::LogFont& current)
{
    bool chosen = false;
    // With the application font as the base, a LOGFONT with height 0 or no face name keeps the
    // application font's size or family.
    const QFont start = fontOfLogFont(current, QApplication::font(), callerdata::LogFont::MaxHeight);
    const QFont font = QFontDialog::getFont(
        &chosen, start, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_parent);
    if (!chosen)
        return std::nullopt;
    return logFontOfFont(font);
}

} // namespace ui
