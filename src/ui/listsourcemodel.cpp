/*
 * Presents a ListSource as a flat Qt list model whose lines are converted from Windows-1252 only
 * when the view asks for a row; reload points the model at a new source inside a model reset, so
 * the view asks for everything again.
 */
#include "ui/listsourcemodel.h"

#include "dialogs/listsource.h"
#include "ui/windows1252.h"

namespace ui {

ListSourceModel::ListSourceModel(const dialogs::ListSource& source, QObject* parent)
    : QAbstractListModel(parent)
    , m_source(&source)
{
}

void ListSourceModel::reload(const dialogs::ListSource& source)
{
    beginResetModel();
    m_source = &source;
    endResetModel();
}

int ListSourceModel::rowCount(const QModelIndex& parent) const
{
    // Only the invisible root has rows; a valid parent is a row, and rows have no children in a
    // flat list.
    return parent.isValid() ? 0 : m_source->lineCount();
}

QVariant ListSourceModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_source->lineCount())
        return {};
    return fromWindows1252(m_source->line(index.row()));
}

} // namespace ui
