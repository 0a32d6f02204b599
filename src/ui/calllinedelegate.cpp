/*
 * Paints each line of the call list itself. A selected line gets the highlight background and text
 * colour plus a black frame; any other line takes the row's colour from m_colourOf when one is
 * given and converts, else the palette's text colour. The Windows-1252 bytes stored under LineRole
 * are split at tabs: exactly three fields are drawn at the column starts from m_columnsOf, and any
 * other count is drawn as one text with its tabs turned into spaces.
 */
#include "ui/calllinedelegate.h"

#include "ui/colourref.h"
#include "ui/windows1252.h"

#include <QPainter>
#include <utility>

namespace ui {

CallLineDelegate::CallLineDelegate(ColourOf colourOf, ColumnsOf columnsOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_colourOf(std::move(colourOf))
    , m_columnsOf(std::move(columnsOf))
{
}

void CallLineDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect area = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // save() and restore() keep the font and pen set here from leaking into later painting.
    painter->save();
    painter->setFont(option.font);
    if (selected) {
        painter->fillRect(area, option.palette.highlight());
        painter->setPen(option.palette.color(QPalette::HighlightedText));
    } else {
        const std::optional<std::uint32_t> colour = m_colourOf ? m_colourOf(index.row()) : std::nullopt;
        const std::optional<QColor> pen = colour ? colourOfRef(*colour) : std::nullopt;
        painter->setPen(pen.value_or(option.palette.color(QPalette::Text)));
    }

    const QByteArray bytes = index.data(LineRole).toByteArray();
    const QList<QByteArray> columns = bytes.split('\t');
    const auto text = [](const QByteArray& column) {
        return fromWindows1252(std::string_view(column.constData(), static_cast<size_t>(column.size())));
    };
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    if (columns.size() == 3) {
        const CallListColumns at = m_columnsOf ? m_columnsOf() : CallListColumns {};
        // Starts are offsets from the line's left edge, e.g. second 40 and third 200 on a line at
        // left 0 give cells 0..39, 40..199 and 200 to the right edge; at.left is not used here.
        const int starts[]
            = { area.left(), area.left() + at.second, area.left() + at.third, area.right() + 1 };
        for (int i = 0; i < 3; ++i) {
            // Each column ends where the next begins; a column squeezed out is not drawn.
            const QRect cell(starts[i], area.top(), std::max(0, starts[i + 1] - starts[i]), area.height());
            painter->drawText(cell, flags, text(columns[i]));
        }
    } else {
        painter->drawText(area, flags, text(bytes).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    }

    if (selected) {
        painter->setPen(Qt::black);
        // The rect is shrunk by one pixel at the right and bottom so that the frame stays inside
        // the line.
        painter->drawRect(area.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

} // namespace ui
