#include "forms/IdListView.h"

namespace quorix {

QItemSelectionModel::SelectionFlags TIdListView::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QListView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    // A click below the last entry selects nothing, and so clears nothing either.
    if (!index.isValid() && (flags & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

} // namespace quorix
