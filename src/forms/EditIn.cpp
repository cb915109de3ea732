#include "forms/EditIn.h"
#include "forms/AccessibleNames.h"

#include "components/hslabel.h"
#include "components/hspanel.h"
#include "forms/ControlFactory.h"
#include "forms/Cp932Edit.h"
#include "platform/WindowPlace.h"

#include <QPushButton>

namespace quorix {
namespace {

constexpr int kClientWidth = 272;
constexpr int kClientHeight = 258;
constexpr int kHandleLimit = 18;
constexpr int kMemoLimit = 80;
constexpr int kBirthLimit = 18;

} // namespace

TInputForm::TInputForm(QWidget* parent)
    : TFormDialog(parent, QStringLiteral("InputForm"), QStringLiteral("情報入力"),
                  Qt::WindowStaysOnTopHint) {
    setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true));
    setFixedSize(kClientWidth, kClientHeight);

    const QFont labelFont = FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 13, true);
    const QFont editFont = FormFont(QStringLiteral("ＭＳ ゴシック"), 15, true);
    const QColor navy(0, 0, 128);
    auto label = [&](const char* name, const QString& caption, int x, int y) {
        THSLabel* l = MakeHSLabel(this, name, caption, labelFont, navy, QRect(x, y, 62, 16));
        l->SetShadow(true);
        l->SetShadowdown(true);
        return l;
    };
    auto edit = [&](const char* name, int limit, int y) {
        auto* e = new TCp932Edit(limit, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(editFont);
        e->setGeometry(76, y, 185, 23);
        e->installEventFilter(this);
        return e;
    };

    HSLabel4 = label("HSLabel4", QStringLiteral("ＩＤ"), 12, 13);
    IDpanel =
        MakeHSPanel(this, "IDpanel", {}, FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true),
                    Qt::black, palette().color(QPalette::Button), QRect(76, 11, 185, 21));
    IDpanel->SetBevelOuter(bvLowered);
    IDpanel->SetBorderStyle(bsSingle);
    IDpanel->SetShadow(true);
    HSLabel1 = label("HSLabel1", QStringLiteral("ハンドル"), 12, 41);
    HandlePanel = edit("HandlePanel", kHandleLimit, 37);

    const char* labelNames[7] = {"EditLabel1", "EditLabel2", "EditLabel3", "EditLabel4",
                                 "EditLabel5", "EditLabel6", "EditLabel7"};
    const char* captions[7] = {"Memo1", "Memo2", "Memo3", "Memo4", "性別", "住所", "生年月日"};
    const int labelX[7] = {12, 12, 12, 12, 11, 11, 11};
    const int labelY[7] = {64, 87, 110, 133, 156, 179, 202};
    const char* editNames[7] = {"Memo1Panel", "Memo2Panel",   "Memo3Panel", "Memo4Panel",
                                "SexPanel",   "AddressPanel", "BirthPanel"};
    const int editY[7] = {60, 83, 106, 129, 152, 175, 198};
    for (int i = 0; i < 7; ++i) {
        THSLabel* l = label(labelNames[i], QString::fromUtf8(captions[i]), labelX[i], labelY[i]);
        l->SetDragMode(dmAutomatic);
        l->SetOnDragOver(
            [this](QObject* sender, QObject* source, int x, int y, TDragState state, bool& accept) {
                EditLabel1DragOver(sender, source, x, y, state, accept);
            });
        l->SetOnDragDrop([this](QObject* sender, QObject* source, int x, int y) {
            EditLabel1DragDrop(sender, source, x, y);
        });
        FLabels[static_cast<std::size_t>(i)] = l;
        FEdits[static_cast<std::size_t>(i)] =
            edit(editNames[i], i == 6 ? kBirthLimit : kMemoLimit, editY[i]);
    }
    EditLabel1 = FLabels[0];
    EditLabel2 = FLabels[1];
    EditLabel3 = FLabels[2];
    EditLabel4 = FLabels[3];
    EditLabel5 = FLabels[4];
    EditLabel6 = FLabels[5];
    EditLabel7 = FLabels[6];
    Memo1Panel = FEdits[0];
    Memo2Panel = FEdits[1];
    Memo3Panel = FEdits[2];
    Memo4Panel = FEdits[3];
    SexPanel = FEdits[4];
    AddressPanel = FEdits[5];
    BirthPanel = FEdits[6];

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(77, 232, 57, 19);
    OKButton->setDefault(true);
    OKButton->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(144, 232, 57, 19);
    CancelButton->setAutoDefault(false);
    CancelButton->installEventFilter(this);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* order[] = {HandlePanel, Memo1Panel,   Memo2Panel, Memo3Panel, Memo4Panel,
                        SexPanel,    AddressPanel, BirthPanel, OKButton,   CancelButton};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    HandlePanel->setFocus();
}

void TInputForm::SetOnRefused(std::function<void()> f) {
    HandlePanel->SetOnRefused(f);
    for (TCp932Edit* e : FEdits)
        e->SetOnRefused(f);
}

int TInputForm::OuterWidth() const {
    return width() + kFrameWidth;
}

void TInputForm::FormCreate(int mainOuterWidth) {
    const int d = mainOuterWidth - 390;
    setFixedSize(d + 280 - kFrameWidth, kClientHeight);
    IDpanel->resize(d + 185, IDpanel->height());
    HandlePanel->resize(IDpanel->width(), HandlePanel->height());
    for (TCp932Edit* e : FEdits)
        e->resize(IDpanel->width(), e->height());
    OKButton->move(d / 2 + 77, OKButton->y());
    CancelButton->move(d / 2 + 144, CancelButton->y());
}

int TInputForm::TagOf(const QObject* label) const {
    for (std::size_t i = 0; i < FLabels.size(); ++i)
        if (FLabels[i] == label)
            return static_cast<int>(i) + 1;
    return 0;
}

void TInputForm::EditLabel1DragOver(QObject*, QObject* source, int, int, TDragState, bool& accept) {
    accept = qobject_cast<THSLabel*>(source) != nullptr;
}

void TInputForm::EditLabel1DragDrop(QObject* sender, QObject* source, int, int) {
    const int a = TagOf(source), b = TagOf(sender);
    if (a == 0 || b == 0 || a == b)
        return;
    // Each value moves as its bytes, so a memo the user did not edit keeps its stored bytes.
    TCp932Edit* ea = MemoEdit(a);
    TCp932Edit* eb = MemoEdit(b);
    const Bytes va = ea->Value(), vb = eb->Value();
    eb->SetBytes(va);
    ea->SetBytes(vb);
}

void TInputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(*this);
    NameInputFields(*this); // the labels hold the titles it was prepared with
}

} // namespace quorix
