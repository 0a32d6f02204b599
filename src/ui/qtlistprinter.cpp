/*
 * Prints a list of text lines under a bold title. print gets a high-resolution printer set up,
 * either by the injected setup function or by the desktop's print dialog, and turns the list's
 * LOGFONT into a print font. It then hands everything to render. render first measures every
 * tab-separated column across all lines, so that each column starts at the same x on every row. It
 * then draws the rows top to bottom and repeats the title on each new page.
 */
#include "ui/qtlistprinter.h"

#include "ui/logfontconversion.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <algorithm>

namespace ui {

namespace {

// Points per inch, and the pixels per inch a screen font's pixel size is meant for.
constexpr double PointsPerInch = 72.0;
constexpr double ScreenDotsPerInch = 96.0;
// Columns are kept apart by the width of this many spaces in the print font.
constexpr int ColumnGapCharacters = 2;

} // namespace

QtListPrinter::QtListPrinter(QWidget* parent, Setup setup)
    : m_parent(parent)
    , m_setup(std::move(setup))
{
}

bool QtListPrinter::print(
    const std::string& title, const std::vector<std::string>& lines, const callerdata::LogFont& font)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fromWindows1252(title));
    // A set-up function takes the dialog's place; when it returns false, the print is cancelled
    // just as a rejected dialog cancels it.
    if (m_setup) {
        if (!m_setup(printer))
            return false;
    } else {
        // While a modal window is open, the dialog is parented to it rather than to the main
        // window.
        QPrintDialog dialog(
            &printer, QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // The list font is sized in screen pixels; on paper the same size in points reads the same.
    QFont printed = fontOfLogFont(font, QApplication::font(), callerdata::LogFont::MaxHeight);
    // Only a pixel-sized font is converted; a point-sized one already has its paper size. For
    // example, 16 pixels become 16 * 72 / 96 = 12 points.
    if (printed.pixelSize() > 0)
        printed.setPointSizeF(printed.pixelSize() * PointsPerInch / ScreenDotsPerInch);
    return render(printer, fromWindows1252(title), lines, printed);
}

bool QtListPrinter::render(
    QPrinter& printer, const QString& title, const std::vector<std::string>& lines, const QFont& font)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    // The metrics are taken for the printer device, so widths and line spacing are in its
    // high-resolution pixels, the same unit as the page rectangle.
    const QFontMetrics metrics(painter.font(), &printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int lineHeight = metrics.lineSpacing();
    const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) * ColumnGapCharacters;

    // First pass: each line is split at tabs and each cell trimmed, and the widest cell of each
    // column is kept. Lines may have different numbers of columns; widths grows to match the
    // longest line.
    std::vector<QStringList> rows;
    rows.reserve(lines.size());
    std::vector<int> widths;
    for (const std::string& line : lines) {
        QStringList columns = fromWindows1252(line).split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < columns.size(); ++i) {
            columns[i] = columns[i].trimmed();
            if (static_cast<std::size_t>(i) >= widths.size())
                widths.push_back(0);
            widths[static_cast<std::size_t>(i)]
                = std::max(widths[static_cast<std::size_t>(i)], metrics.horizontalAdvance(columns[i]));
        }
        rows.push_back(std::move(columns));
    }
    // Each column starts after the previous column's widest cell plus the gap. Widths 100 and 60
    // with a gap of 20 give left edges 0, 120 and 200.
    std::vector<int> left(widths.size(), 0);
    for (std::size_t i = 1; i < widths.size(); ++i)
        left[i] = left[i - 1] + widths[i - 1] + gap;

    // drawText places text by its baseline, so the first line sits one ascent below the top of the
    // paint rectangle.
    const int top = metrics.ascent();
    int y = top;
    // Draws the title in bold at the current baseline and leaves one blank line under it; it runs
    // at the top of every page.
    const auto heading = [&] {
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(0, y, title);
        painter.setFont(font);
        y += 2 * lineHeight;
    };
    heading();
    for (const QStringList& columns : rows) {
        // A row whose baseline would fall below the page height less one line goes to a new page.
        // If newPage fails, the whole print returns false.
        if (y > page.height() - lineHeight) {
            if (!printer.newPage())
                return false;
            y = top;
            heading();
        }
        for (qsizetype i = 0; i < columns.size(); ++i)
            painter.drawText(left[static_cast<std::size_t>(i)], y, columns[i]);
        y += lineHeight;
    }
    return painter.end();
}

} // namespace ui
