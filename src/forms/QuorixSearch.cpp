// The search panel: opening and closing it, the handle search, the partial-text search and
// the double click on a result line.
#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "core/browse/Search.h"
#include "core/text/Cp932Codec.h"
#include "forms/AccessibleNames.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "forms/SearchPanel.h"
#include "platform/WindowPlace.h"
#include "platform/WindowState.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPainter>

namespace quorix {
namespace {

QString Text(BytesView bytes) {
    return QString::fromUtf8(DecodeCp932(bytes));
}

void ErrorBox(UserPrompt& prompt, const char* text) {
    prompt.Beep();
    prompt.MessageBox(BoxKind::Error, QString::fromUtf8(text), BoxButtons::Ok);
}

} // namespace

void TQuorixForm::SetOuterHeight(int height) {
    // Within the screen: moved up where the taller window would reach below its available
    // area, the growth cut where the area is lower than the window; a native Wayland window
    // is placed so by the desktop.
    const int client = GrowWithinScreen(*this, height, FWindowState);
    setMinimumHeight(client);
    setMaximumHeight(client);
}

void TQuorixForm::AllSearchClick() {
    if (SearchButton->Tag() == 0) {
        SearchPanel->show();
        SetOuterHeight(SearchPanel->y() + SearchPanel->height() + 30);
        SearchButton->SetTag(1);
    } else {
        SearchPanel->hide();
        SetOuterHeight(SearchPanel->y() + 20);
        SearchButton->SetTag(0);
    }
}

void TQuorixForm::HandleClick() {
    PickPause pause(*this);
    const int shown = HandleComboIndex();
    const Bytes stored = shown >= 0 ? Bytes(Store.HandleAt(shown)->Rec.Handle()) : Bytes();
    const QString initial = Text(stored);
    const std::optional<QString> typed = FPrompt.InputBox(
        QStringLiteral("ﾊﾝﾄﾞﾙ検索"), QStringLiteral("検索するﾊﾝﾄﾞﾙを入力して下さい"), initial);
    if (!typed)
        return;
    // The handle on display, confirmed unchanged, is looked for by its stored bytes.
    const Bytes wanted = *typed == initial ? stored : EncodeCp932(typed->toStdString());
    const int pos = FindHandle(Store, wanted);
    if (pos < 0) {
        ErrorBox(FPrompt, kHandleNotRegistered);
        return;
    }
    SetHandleComboIndex(pos);
    HandleComboChange();
}

void TQuorixForm::SearchStartClick() {
    const Bytes text = SearchText->Value();
    if (text.empty()) {
        ErrorBox(FPrompt, kSearchNoText);
        return;
    }
    SearchListTitle->SetCaption(QStringLiteral("検索結果"));
    NameResultList(*this);
    SearchListTitle->resize(94, 25);
    AllRegist->hide();
    SearchPanel->SetMultiSelect(false);
    PickNo->setText(QStringLiteral("?"));
    PickPause pause(*this);
    const int hits = SearchMemos(Store, text, Results);
    PickNo->setText(QString::number(hits));
    SearchText->setText({});
    if (hits == 0)
        ErrorBox(FPrompt, kSearchNoHit);
}

bool TQuorixForm::SearchTextKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    SearchStartClick();
    return true;
}

void TQuorixForm::SearchGetListClick() {
    const int row = SearchPanel->SelectedRow();
    if (row < 0)
        return;
    const Bytes line(Results.At(row).Text);
    const Bytes id(ResultList::LineId(line));
    const int pos = Store.FindID(id);
    if (pos >= 0) {
        SetIDlistIndex(pos);
        IDlistClick();
        return;
    }
    PickPause pause(*this);
    FPrompt.Beep();
    if (FPrompt.MessageBox(BoxKind::Confirmation, QStringLiteral("新規IDです。登録しますか？"),
                           BoxButtons::OkCancel) != BoxAnswer::Ok)
        return;
    InputFormDataClear();
    InputForm->HandlePanel->SetBytes(ResultList::LineHandle(line));
    InputForm->HandlePanel->setFocus();
    if (RegisterID(id)) {
        Results.ClearMark(row);
        SearchGetList->viewport()->update();
    }
}

void TQuorixForm::SearchGetListDrawItem(QPainter& painter, int index, const QRect& rect,
                                        bool selected) {
    const QPalette& pal = SearchGetList->palette();
    painter.fillRect(rect,
                     pal.brush(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base));
    if (index < 0 || index >= Results.Count())
        return;
    const ResultLineView line = Results.At(index);
    int offset = 22;
    if (line.NewMark && !NoPickMark.isNull()) {
        // The mark's white ground is transparent: it takes the row's background.
        painter.drawPixmap(rect.left() + 2, rect.top(), NoPickMark);
        offset = qRound(NoPickMark.deviceIndependentSize().width()) + 6;
    }
    painter.setFont(SearchGetList->font());
    painter.setPen(selected ? pal.color(QPalette::Active, QPalette::HighlightedText) : Qt::black);
    painter.drawText(rect.adjusted(offset, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text(line.Text));
}

} // namespace quorix
