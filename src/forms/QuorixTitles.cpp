// The memo titles dialog and the copy menu.
#include "core/browse/CopyText.h"
#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"
#include "forms/Cp932Edit.h"
#include "forms/MemoGrid.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "forms/TitleEdit.h"
#include "platform/Clipboard.h"

namespace quorix {

void TQuorixForm::TitleEditClick() {
    PickPause pause(*this);
    for (int i = 1; i <= 7; ++i)
        TitleEditForm->TitleEdit(i)->SetBytes(MemoCell(0, i - 1));
    if (FPrompt.ShowModal(*TitleEditForm))
        for (int i = 1; i <= 7; ++i)
            FMemoModel->SetCell(0, i - 1, TitleEditForm->TitleEdit(i)->Value());
    ItemToMenu();
}

void TQuorixForm::IDClick(int tag) {
    const int row = IDlistIndex();
    if (row < 0)
        return;
    PickPause pause(*this);
    // Pasted into programs that end lines with LF.
    const Bytes text = LfLineBreaks(CopyText(Store.RecordAt(row), tag));
    FClipboard.SetText(QString::fromUtf8(DecodeCp932(text)));
}

} // namespace quorix
