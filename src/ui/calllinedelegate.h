#pragma once

#include <QStyledItemDelegate>
#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

// Where the columns of the call list start, in pixels from the left edge of the list's lines;
// the header line above the list draws its titles at the same positions, shifted by `left`
// (where the lines begin as seen from the header).
struct CallListColumns {
    int left = 0;
    int second = 0;
    int third = 0;
};

// Draws the lines of the call list: each call in its own text colour, the selected line in the
// highlight colours with a black frame, and tab-separated lines in three columns (the number at
// the left edge, the name and the time at the positions of the header).
class CallLineDelegate final : public QStyledItemDelegate {
public:
    // The line's bytes (Windows-1252, with its tabs) are kept in this role of the item.
    static constexpr int LineRole = Qt::UserRole + 1;

    // The text colour of a line (0x00BBGGRR), none for the standard colour.
    using ColourOf = std::function<std::optional<std::uint32_t>(int row)>;
    using ColumnsOf = std::function<CallListColumns()>;

    CallLineDelegate(ColourOf colourOf, ColumnsOf columnsOf, QObject* parent);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ColourOf m_colourOf;
    ColumnsOf m_columnsOf;
};

} // namespace ui
