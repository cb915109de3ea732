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
    if (!index.isValid())
        return {};
    const auto text = [this](int col, int row) {
        return QString::fromUtf8(DecodeCp932(Cell(col, row)));
    };
    switch (role) {
    case Qt::DisplayRole:
        return text(index.column(), index.row());
    case Qt::AccessibleTextRole: {
        // A cell is read out as its row's title (an empty title: the memo's number).
        const QString title = text(0, index.row());
        return title.isEmpty() ? QStringLiteral("Memo%1").arg(index.row() + 1) : title;
    }
    case Qt::AccessibleDescriptionRole:
        return text(index.column(), index.row());
    default:
        return {};
    }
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
