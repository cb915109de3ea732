#include "forms/TitleEdit.h"
#include "forms/AccessibleNames.h"

#include "forms/ControlFactory.h"
#include "forms/Cp932Edit.h"
#include "platform/WindowPlace.h"

#include <QPushButton>

namespace quorix {
namespace {

constexpr int kTitleLimit = 8;
// Where the dialog is shown on the screen (its outer top-left corner).
constexpr int kLeft = 314;
constexpr int kTop = 236;

} // namespace

TTitleEditForm::TTitleEditForm(QWidget* parent)
    : TFormDialog(parent, QStringLiteral("TitleEditForm"), QStringLiteral("項目名編集")) {
    setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, false));
    setFixedSize(164, 179);

    const QFont editFont = FormFont(QStringLiteral("ＭＳ ゴシック"), 15, true);
    const int ys[7] = {6, 30, 54, 78, 102, 126, 150};
    for (int i = 0; i < 7; ++i) {
        auto* e = new TCp932Edit(kTitleLimit, this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        e->setFont(editFont);
        e->setGeometry(9, ys[i], 81, 23);
        e->installEventFilter(this);
        FEdits[static_cast<std::size_t>(i)] = e;
    }
    Edit1 = FEdits[0];
    Edit2 = FEdits[1];
    Edit3 = FEdits[2];
    Edit4 = FEdits[3];
    Edit5 = FEdits[4];
    Edit6 = FEdits[5];
    Edit7 = FEdits[6];

    const QFont buttonFont = FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(buttonFont);
    Button1->setGeometry(105, 52, 50, 25);
    Button1->setDefault(true);
    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(QStringLiteral("Cansel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFont(buttonFont);
    Button2->setGeometry(105, 100, 50, 25);
    Button2->setAutoDefault(false);
    Button2->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* order[] = {Edit1, Edit2, Edit3, Edit4, Button1, Button2, Edit5, Edit6, Edit7};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    NameTitleFields(*this);
}

void TTitleEditForm::SetOnRefused(std::function<void()> f) {
    for (TCp932Edit* e : FEdits)
        e->SetOnRefused(f);
}

void TTitleEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    move(kLeft, kTop);
    KeepOnScreen(*this);
    Edit1->setFocus();
}

} // namespace quorix
