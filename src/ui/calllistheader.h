#pragma once

#include "ui/calllinedelegate.h"

#include <QString>
#include <QWidget>
#include <functional>

namespace ui {

// The header line above the call list: the titles of the number, name and time columns at the
// positions where the list draws its columns. Its background is the caption pane's colour.
class CallListHeader final : public QWidget {
public:
    CallListHeader(CallLineDelegate::ColumnsOf columnsOf, QWidget* parent);

    void setTitles(const QString& number, const QString& name, const QString& time);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int Margin = 2;

    CallLineDelegate::ColumnsOf m_columnsOf;
    QString m_titles[3];
};

} // namespace ui
