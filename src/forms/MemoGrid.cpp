#include "forms/MemoGrid.h"

#include "core/text/Cp932Codec.h"

#include <QPainter>

namespace quorix {

int MemoGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRows;
}

int MemoGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant MemoGridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return QString::fromUtf8(DecodeCp932(Cell(index.column(), index.row())));
}

const Bytes& MemoGridModel::Cell(int col, int row) const {
    return FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
}

void MemoGridModel::SetCell(int col, int row, BytesView text) {
    Bytes& cell = FCells[static_cast<std::size_t>(col)][static_cast<std::size_t>(row)];
    if (cell == text)
        return;
    cell.assign(text);
    const QModelIndex i = index(row, col);
    emit dataChanged(i, i);
}

void MemoCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    FDraw(*painter, index.column(), index.row(), option.rect);
    painter->restore();
}

} // namespace quorix
