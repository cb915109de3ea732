#include "forms/AccessibleNames.h"

#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "components/hslabel.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/Option.h"
#include "forms/Quorix.h"
#include "forms/SearchPanel.h"
#include "forms/TitleEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>

namespace quorix {
namespace {

QString CaptionOf(const QObject* label) {
    return label->property("Caption").toString().remove(QLatin1Char('&'));
}

} // namespace

void NameMainWindow(TQuorixForm& form) {
    // A drop-down list is read by its current entry; what it is comes from the label it is
    // the buddy of. The handle list's caption is the button beside it, so a label that is
    // never shown stands for it.
    auto* label = new QLabel(form.HandleEdit->Caption(), form.Panel1);
    label->setObjectName(QStringLiteral("HandleComboLabel"));
    label->setBuddy(form.HandleCombo);
    label->hide();
    form.HandleCombo->setAccessibleName(form.HandleEdit->Caption());
    form.HandleCombo->view()->setAccessibleName(form.HandleEdit->Caption());
    form.IDlist->setAccessibleName(CaptionOf(form.ExLabel2));
    form.Memo->setAccessibleName(CaptionOf(form.ExLabel1));
    form.SearchText->setAccessibleName(CaptionOf(form.ExLabel3));
    NameResultList(form);
}

void NameResultList(TQuorixForm& form) {
    form.SearchGetList->setAccessibleName(CaptionOf(form.SearchListTitle));
}

void NameInputFields(TInputForm& dialog) {
    dialog.HandlePanel->setAccessibleName(CaptionOf(dialog.HSLabel1));
    for (int tag = 1; tag <= 7; ++tag) {
        const QString title = CaptionOf(dialog.EditLabel(tag));
        dialog.MemoEdit(tag)->setAccessibleName(title.isEmpty() ? QStringLiteral("Memo%1").arg(tag)
                                                                : title);
    }
}

void NameTitleFields(TTitleEditForm& dialog) {
    for (int i = 1; i <= 7; ++i)
        dialog.TitleEdit(i)->setAccessibleName(QStringLiteral("項目名%1").arg(i));
}

void NameOptionFields(TOptionForm& dialog) {
    dialog.HotKeySetCombo->setAccessibleName(dialog.Label1->text());
    dialog.Label1->setBuddy(dialog.HotKeySetCombo);
    dialog.HotKeySetCombo->view()->setAccessibleName(dialog.Label1->text());
    dialog.HotKeyEdit->setAccessibleName(QStringLiteral("HOT KEYのキー"));
    dialog.HotKeyEdit->setAccessibleDescription(dialog.HotKeyEdit->toolTip());
    dialog.LoginStartCheck->setAccessibleName(dialog.LoginStartCheck->text());
    dialog.LoginStartCheck->setAccessibleDescription(dialog.LoginStartCheck->toolTip());
}

void TabToCheckedButton(QButtonGroup& group) {
    const auto follow = [&group] {
        const QList<QAbstractButton*> buttons = group.buttons();
        QAbstractButton* entry = group.checkedButton();
        if (!entry && !buttons.isEmpty())
            entry = buttons.first();
        for (QAbstractButton* b : buttons)
            b->setFocusPolicy(b == entry ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(&group, &QButtonGroup::buttonToggled, &group, follow);
    follow();
}

} // namespace quorix
