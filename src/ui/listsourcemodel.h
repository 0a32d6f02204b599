#pragma once

#include <QAbstractListModel>

namespace dialogs {
class ListSource;
}

namespace ui {

// A list box's lines as a Qt model over a dialog procedure's ListSource: a line is asked for
// when the view draws it, so a long list costs only what is on the screen.
class ListSourceModel final : public QAbstractListModel {
    Q_OBJECT

public:
    ListSourceModel(const dialogs::ListSource& source, QObject* parent);

    // The source's lines changed: the view asks again.
    void reload(const dialogs::ListSource& source);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const dialogs::ListSource* m_source;
};

} // namespace ui
