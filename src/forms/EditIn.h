#pragma once
// The entry dialog "情報入力": the ID on display, the handle and the seven memos of one record,
// used to register a new ID and to edit a stored record. Its width follows the main window
// (FormCreate); Up and Down move the focus; dragging one memo title onto another swaps the
// two memo texts while the titles stay.
#include "components/ControlTypes.h"
#include "core/text/Bytes.h"
#include "forms/FormDialog.h"

#include <array>
#include <functional>

class QPushButton;

namespace quorix {

class TCp932Edit;
class THSLabel;
class THSPanel;

class TInputForm : public TFormDialog {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* parent = nullptr);

    // Fits the dialog to the main window's outer width.
    void FormCreate(int mainOuterWidth);
    // The outer width (client width plus the frame).
    int OuterWidth() const;
    // Runs when typed or pasted text is refused (the warning beep).
    void SetOnRefused(std::function<void()> f);

    // Memo tag 1 ... 7: its title label and its edit.
    THSLabel* EditLabel(int tag) const { return FLabels[static_cast<std::size_t>(tag - 1)]; }
    TCp932Edit* MemoEdit(int tag) const { return FEdits[static_cast<std::size_t>(tag - 1)]; }
    // The tag of a memo title label, 0 for anything else.
    int TagOf(const QObject* label) const;

    // Handlers of the seven memo title labels.
    void EditLabel1DragOver(QObject* sender, QObject* source, int x, int y, TDragState state,
                            bool& accept);
    void EditLabel1DragDrop(QObject* sender, QObject* source, int x, int y);

    THSLabel* HSLabel4 = nullptr;
    THSPanel* IDpanel = nullptr;
    THSLabel* HSLabel1 = nullptr;
    TCp932Edit* HandlePanel = nullptr;
    THSLabel* EditLabel1 = nullptr;
    THSLabel* EditLabel2 = nullptr;
    THSLabel* EditLabel3 = nullptr;
    THSLabel* EditLabel4 = nullptr;
    THSLabel* EditLabel5 = nullptr;
    THSLabel* EditLabel6 = nullptr;
    THSLabel* EditLabel7 = nullptr;
    TCp932Edit* Memo1Panel = nullptr;
    TCp932Edit* Memo2Panel = nullptr;
    TCp932Edit* Memo3Panel = nullptr;
    TCp932Edit* Memo4Panel = nullptr;
    TCp932Edit* SexPanel = nullptr;
    TCp932Edit* AddressPanel = nullptr;
    TCp932Edit* BirthPanel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<THSLabel*, 7> FLabels{};
    std::array<TCp932Edit*, 7> FEdits{};
};

} // namespace quorix
