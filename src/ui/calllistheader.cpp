/*
 * Paints the three column titles of the call list at the delegate's column starts shifted by
 * at.left, with the last title's cell running to the widget's right edge.
 */
#include "ui/calllistheader.h"

#include <QPainter>
#include <utility>

namespace ui {

CallListHeader::CallListHeader(CallLineDelegate::ColumnsOf columnsOf, QWidget* parent)
    : QWidget(parent)
    , m_columnsOf(std::move(columnsOf))
{
    // The widget fills its background with its palette's background role before each paint.
    setAutoFillBackground(true);
}

void CallListHeader::setTitles(const QString& number, const QString& name, const QString& time)
{
    m_titles[0] = number;
    m_titles[1] = name;
    m_titles[2] = time;
    update();
}

QSize CallListHeader::sizeHint() const
{
    // One text line plus Margin above and below; the width of 0 leaves the width to the layout.
    return { 0, fontMetrics().height() + 2 * Margin };
}

void CallListHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const CallListColumns at = m_columnsOf ? m_columnsOf() : CallListColumns {};
    const int starts[] = { at.left, at.left + at.second, at.left + at.third, width() };
    for (int i = 0; i < 3; ++i) {
        const QRect cell(starts[i], 0, std::max(0, starts[i + 1] - starts[i]), height());
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_titles[i]);
    }
}

} // namespace ui
