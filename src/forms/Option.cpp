#include "forms/Option.h"
#include "forms/AccessibleNames.h"

#include "core/text/Cp932Codec.h"
#include "forms/ControlFactory.h"
#include "forms/Quorix.h"
#include "platform/WindowPlace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace quorix {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                  const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setGeometry(geometry);
    return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(FormFont(QStringLiteral("Arial"), 12, true));
    b->setGeometry(geometry);
    return b;
}

} // namespace

QString HotKeyText(char key) {
    if (key == 0)
        return {};
    return QString::fromUtf8(DecodeCp932(Bytes(1, key)));
}

char HotKeyByte(const QString& text) {
    if (text.isEmpty())
        return 0;
    const Bytes b = EncodeCp932(text.left(1).toStdString());
    return b.empty() ? 0 : b[0];
}

TOptionForm::TOptionForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OptionForm"));
    setWindowTitle(QStringLiteral("Option設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(232, 183);
    move(256, 235);
    setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, false));

    const QFont bold13 = FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 13, true);
    OptionGroupe = new QGroupBox(QStringLiteral("起動ｵﾌﾟｼｮﾝ"), this);
    OptionGroupe->setObjectName(QStringLiteral("OptionGroupe"));
    OptionGroupe->setFont(bold13);
    OptionGroupe->setGeometry(4, 8, 221, 77);
    OptionItems = new QButtonGroup(this);
    const QString items[] = {QStringLiteral("通常起動"), QStringLiteral("起動時最小化"),
                             QStringLiteral("最小化時ﾀｽｸﾄﾚｲへ（常駐ﾓｰﾄﾞ）")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(items[i], OptionGroupe);
        r->setObjectName(QStringLiteral("OptionItem%1").arg(i));
        r->setGeometry(8, 16 + i * 19, 209, 18);
        OptionItems->addButton(r, i);
    }
    SetGroupIndex(0);

    Label1 =
        MakeLabel(this, "Label1", QStringLiteral("HOT KEY設定"), bold13, QRect(6, 100, 88, 13));
    HotKeySetCombo = new QComboBox(this);
    HotKeySetCombo->setObjectName(QStringLiteral("HotKeySetCombo"));
    HotKeySetCombo->addItems({QStringLiteral("CTRL"), QStringLiteral("SHIFT"),
                              QStringLiteral("CTRL+SHIFT"), QStringLiteral("なし")});
    HotKeySetCombo->setMaxVisibleItems(4);
    HotKeySetCombo->setGeometry(96, 96, 100, 20);
    Label2 =
        MakeLabel(this, "Label2", QStringLiteral("＋"),
                  FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 12, true), QRect(195, 100, 14, 12));

    HotKeyEdit = new QLineEdit(QStringLiteral("A"), this);
    HotKeyEdit->setObjectName(QStringLiteral("HotKeyEdit"));
    HotKeyEdit->setMaxLength(1);
    HotKeyEdit->setGeometry(208, 96, 17, 20);
    HotKeyEdit->setToolTip(QStringLiteral("HOT KEYに設定するキーを入力して下さい"));
    HotKeyEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // One key: a character of one byte in the code page (ASCII or half-width katakana).
    HotKeyEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[\\x{20}-\\x{7E}\\x{FF61}-\\x{FF9F}]?")), HotKeyEdit));
    connect(HotKeyEdit, &QLineEdit::textEdited, HotKeyEdit, [this](const QString& text) {
        QString upper = text;
        for (QChar& c : upper)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - 0x20);
        if (upper != text)
            HotKeyEdit->setText(upper);
    });

    // Made before the buttons: Tab reaches it after the key field, as it is read.
    LoginStartCheck = new QCheckBox(QStringLiteral("ﾛｸﾞｲﾝ時に起動"), this);
    LoginStartCheck->setObjectName(QStringLiteral("LoginStartCheck"));
    LoginStartCheck->setGeometry(8, 124, 217, 18);

    OptionOK = MakeButton(this, "OptionOK", QStringLiteral("OK"), QRect(44, 152, 60, 20));
    OptionCancel =
        MakeButton(this, "OptionCancel", QStringLiteral("CANCEL"), QRect(128, 152, 60, 20));
    OptionOK->setDefault(true);
    connect(OptionOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(OptionCancel, &QPushButton::clicked, this, &QDialog::reject);
    TabToCheckedButton(*OptionItems);
    NameOptionFields(*this);
}

int TOptionForm::GroupIndex() const {
    return OptionItems->checkedId();
}

void TOptionForm::SetGroupIndex(int index) {
    if (QAbstractButton* b = OptionItems->button(index)) {
        b->setChecked(true);
        return;
    }
    OptionItems->setExclusive(false);
    for (QAbstractButton* b : OptionItems->buttons())
        b->setChecked(false);
    OptionItems->setExclusive(true);
}

void TOptionForm::FormCreate(const TQuorixForm& main) {
    int index = 0;
    if (main.WinSmall->isChecked())
        index = 1;
    else if (main.TaskTrayExec->isChecked())
        index = 2;
    SetGroupIndex(index);
    const int flag = main.HotKeyModFlag;
    HotKeySetCombo->setCurrentIndex(flag >= 0 && flag <= 3 ? flag : -1);
    HotKeyEdit->setText(HotKeyText(main.HotKeyDefKey));
    LoadLoginStart(main.LoginStartOn());
}

void TOptionForm::LoadLoginStart(bool on) {
    LoginStartCheck->setChecked(on);
}

void TOptionForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    KeepOnScreen(*this);
}

} // namespace quorix
