#pragma once
// The ID list: a single-selection list that, once an entry is selected, always keeps one.
// Ctrl+click and Ctrl+Space on the selected entry, or a click below the last entry, would
// clear the selection of a plain list view; here they leave it (a click on the entry still
// refreshes the record shown).
#include <QListView>

namespace quorix {

class TIdListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
};

} // namespace quorix
