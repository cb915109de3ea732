// The main window's record display: the ID list, the handle list and the grid in step.
#include "core/text/Cp932Codec.h"
#include "core/text/Stamp.h"
#include "forms/MemoGrid.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"

#include <QComboBox>
#include <QListView>
#include <QPainter>
#include <QTableView>
#include <QTimer>

namespace quorix {

int TQuorixForm::IDlistIndex() const {
    const QModelIndex cur = IDlist->currentIndex();
    if (cur.isValid() && IDlist->selectionModel()->isSelected(cur))
        return cur.row();
    return -1;
}

void TQuorixForm::SetIDlistIndex(int row) {
    FProgramSelect = true;
    QItemSelectionModel* sel = IDlist->selectionModel();
    const QModelIndex idx = IDlist->model()->index(row, 0);
    if (row < 0 || !idx.isValid()) {
        sel->clear();
    } else {
        sel->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        IDlist->scrollTo(idx);
    }
    FProgramSelect = false;
}

int TQuorixForm::HandleComboIndex() const {
    return HandleCombo->currentIndex();
}

void TQuorixForm::SetHandleComboIndex(int row) {
    HandleCombo->setCurrentIndex(row >= 0 && row < HandleCombo->count() ? row : -1);
}

const Bytes& TQuorixForm::MemoCell(int col, int row) const {
    return FMemoModel->Cell(col, row);
}

void TQuorixForm::ClearMemo() {
    for (int r = 0; r < MemoGridModel::kRows; ++r)
        FMemoModel->SetCell(1, r, {});
}

void TQuorixForm::SetListData(const TIdRecord& rec) {
    for (int r = 0; r < 7; ++r)
        FMemoModel->SetCell(1, r, rec.Memo(r + 1));
    FMemoModel->SetCell(1, 7, rec.FirstRegist());
    FMemoModel->SetCell(1, 8, rec.LastPick());
}

void TQuorixForm::IDlistClick() {
    const int row = IDlistIndex();
    if (row < 0)
        return;
    PickPause pause(*this);
    const TIdNode* node = Store.IdAt(row);
    if (PickStampPending) {
        Store.RecordAt(row).SetLastPick(NowStamp());
        PickStampPending = false;
        StampChanged = true;
    }
    SetListData(node->Rec);
    // Its place among the handles, found without sorting them all right after a load.
    SetHandleComboIndex(Store.HandleIndexOf(node));
}

void TQuorixForm::HandleComboChange() {
    const int row = HandleComboIndex();
    if (row < 0 || row >= Store.Count())
        return;
    PickPause pause(*this);
    const TIdNode* node = Store.HandleAt(row);
    SetListData(node->Rec);
    SetIDlistIndex(node->IdIndex);
}

void TQuorixForm::MemoDrawCell(QPainter& painter, int col, int row, const QRect& rect) {
    const QPalette& pal = Memo->palette();
    painter.fillRect(rect,
                     pal.color(QPalette::Active, col == 0 ? QPalette::Button : QPalette::Base));
    painter.setClipRect(rect);
    painter.setFont(Memo->font());
    painter.setPen(Qt::black);
    // Titles centred, values from the left edge; both from the top of the cell, one line.
    const Qt::Alignment align = (col == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    painter.drawText(rect, static_cast<int>(align),
                     QString::fromUtf8(DecodeCp932(MemoCell(col, row))));
}

} // namespace quorix
