#pragma once
// The titles dialog "項目名編集": the seven memo titles, at most 8 CP932 bytes typed each.
// Up and Down move the focus; its two buttons sit between the fourth and fifth title in the
// tab order.
#include "forms/FormDialog.h"

#include <array>
#include <functional>

class QPushButton;

namespace quorix {

class TCp932Edit;

class TTitleEditForm : public TFormDialog {
    Q_OBJECT
public:
    explicit TTitleEditForm(QWidget* parent = nullptr);

    // Title edit 1 ... 7.
    TCp932Edit* TitleEdit(int i) const { return FEdits[static_cast<std::size_t>(i - 1)]; }
    void SetOnRefused(std::function<void()> f);

    TCp932Edit* Edit1 = nullptr;
    TCp932Edit* Edit2 = nullptr;
    TCp932Edit* Edit3 = nullptr;
    TCp932Edit* Edit4 = nullptr;
    TCp932Edit* Edit5 = nullptr;
    TCp932Edit* Edit6 = nullptr;
    TCp932Edit* Edit7 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<TCp932Edit*, 7> FEdits{};
};

} // namespace quorix
