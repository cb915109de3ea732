#pragma once
// The record grid `Memo`: 2 columns x 9 rows of CP932 text. Column 0 holds the seven memo
// titles and the two fixed stamp titles, column 1 the shown record's values. The grid takes
// no input; each cell is painted by the form's MemoDrawCell.
#include "core/text/Bytes.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <array>
#include <functional>

class QPainter;

namespace quorix {

class MemoGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 2;
    static constexpr int kRows = 9;
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const Bytes& Cell(int col, int row) const;
    void SetCell(int col, int row, BytesView text);

private:
    std::array<std::array<Bytes, kRows>, kColumns> FCells;
};

// Hands the painting of every cell to `draw`(painter, column, row, cell rectangle).
class MemoCellDelegate : public QStyledItemDelegate {
public:
    using DrawCell = std::function<void(QPainter&, int, int, const QRect&)>;
    MemoCellDelegate(DrawCell draw, QObject* parent)
        : QStyledItemDelegate(parent), FDraw(std::move(draw)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    DrawCell FDraw;
};

} // namespace quorix
