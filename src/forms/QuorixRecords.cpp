// Registering, editing and deleting records through the entry dialog.
#include "components/hslabel.h"
#include "components/hspanel.h"
#include "core/pick/IdFormat.h"
#include "core/text/Cp932Codec.h"
#include "core/text/Stamp.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"

namespace quorix {
namespace {

QString Text(BytesView bytes) {
    return QString::fromUtf8(DecodeCp932(bytes));
}

} // namespace

void TQuorixForm::InputFormDataClear() {
    InputForm->HandlePanel->setText({});
    for (int tag = 1; tag <= 7; ++tag) {
        InputForm->MemoEdit(tag)->setText({});
        InputForm->EditLabel(tag)->SetCaption(Text(MemoCell(0, tag - 1)));
    }
}

void TQuorixForm::EditToRecord(TStoredRecord& rec) {
    // A field whose value did not change is not written at all, so that every byte of it
    // (the bytes after its value included) stays as stored.
    const Bytes handle = InputForm->HandlePanel->Value();
    if (BytesView(handle) != rec.Handle())
        rec.SetHandle(handle);
    for (int tag = 1; tag <= 7; ++tag) {
        const Bytes memo = InputForm->MemoEdit(tag)->Value();
        if (BytesView(memo) != rec.Memo(tag))
            rec.SetMemo(tag, memo);
    }
}

void TQuorixForm::StoreRegistData(BytesView id) {
    PickPause pause(*this);
    TIdRecord rec;
    rec.Set(Field::Handle, InputForm->HandlePanel->Value());
    for (int tag = 1; tag <= 7; ++tag)
        rec.Set(MemoField(tag), InputForm->MemoEdit(tag)->Value());
    rec.Set(Field::FirstRegist, NowStamp());
    rec.Set(Field::LastPick, Bytes(rec.FirstRegist()));
    rec.Set(Field::ID, id);
    FProgramSelect = true; // the views follow the insertion; no handler runs for it
    Store.Insert(rec);
    FProgramSelect = false;
    DataEdited = true;
}

bool TQuorixForm::RegisterID(BytesView id) {
    const Bytes key(id);
    InputForm->IDpanel->SetCaption(Text(key));
    // Typing goes to the handle, however the dialog was closed last time.
    InputForm->HandlePanel->setFocus();
    if (!FPrompt.ShowModal(*InputForm))
        return false;
    StoreRegistData(key);
    SetIDlistIndex(Store.FindID(key));
    IDlistClick();
    return true;
}

void TQuorixForm::RecordToEdit(const TIdRecord& rec) {
    InputForm->IDpanel->SetCaption(Text(rec.ID()));
    InputForm->HandlePanel->SetBytes(rec.Handle());
    for (int tag = 1; tag <= 7; ++tag) {
        InputForm->MemoEdit(tag)->SetBytes(rec.Memo(tag));
        InputForm->EditLabel(tag)->SetCaption(Text(MemoCell(0, tag - 1)));
    }
}

void TQuorixForm::EditButtonClick() {
    const int row = IDlistIndex();
    if (Store.Empty() || row < 0)
        return;
    PickPause pause(*this);
    const TIdNode* node = Store.IdAt(row);
    RecordToEdit(node->Rec);
    InputForm->HandlePanel->setFocus();
    if (!FPrompt.ShowModal(*InputForm))
        return;
    EditToRecord(Store.RecordAt(row));
    // The handle entry keeps its place until the next load sorts the list again.
    const Bytes handle(node->Rec.Handle());
    Store.ReplaceHandle(node, handle);
    IDlistClick();
    DataEdited = true;
}

void TQuorixForm::ManualRegClick() {
    PickPause pause(*this);
    const std::optional<QString> typed = FPrompt.InputBox(
        QStringLiteral("ﾏﾆｭｱﾙ登録"), QStringLiteral("登録するIDを入力して下さい"), {});
    if (!typed)
        return;
    const Bytes entry = UpperAscii(EncodeCp932(typed->toStdString()));
    if (entry.size() == 8 && IDFormatCheck(entry)) {
        InputFormDataClear();
        InputForm->HandlePanel->setFocus();
        RegisterID(entry);
        return;
    }
    FPrompt.Beep();
    FPrompt.MessageBox(BoxKind::Error, QStringLiteral("ID書式が間違っています。"), BoxButtons::Ok);
}

void TQuorixForm::DataDeleteClick() {
    const int p = IDlistIndex();
    if (p < 0)
        return;
    PickPause pause(*this);
    FPrompt.Beep();
    const QString question = QStringLiteral("ID[ ") + Text(Store.IdAt(p)->Rec.ID()) +
                             QStringLiteral(" ]のﾃﾞｰﾀを削除しますか？");
    if (FPrompt.MessageBox(BoxKind::Confirmation, question, BoxButtons::OkCancel) != BoxAnswer::Ok)
        return;
    FProgramSelect = true;
    Store.Remove(p);
    FProgramSelect = false;
    const int next = p < Store.Count() ? p : p - 1;
    SetIDlistIndex(next);
    if (next >= 0)
        IDlistClick();
    else
        SetHandleComboIndex(-1);
    DataEdited = true;
}

} // namespace quorix
