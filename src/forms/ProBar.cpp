#include "forms/ProBar.h"

#include "forms/ControlFactory.h"
#include "platform/WindowPlace.h"

#include <QLabel>
#include <QProgressBar>

namespace quorix {

TProcessBarForm::TProcessBarForm(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("ProcessBarForm"));
    setWindowTitle(QStringLiteral("QuorixW"));
    setFixedSize(289, 65);

    MakeHSLabel(this, "HSLabel1", QStringLiteral("QuorixW"),
                FormFont(QStringLiteral("Arial"), 24, true, true), QColor(0, 128, 128),
                QRect(8, 4, 110, 30));
    auto* label = new QLabel(QStringLiteral("処理中......しばらくお待ち下さい"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(122, 12, 162, 16);

    ProcessBar = new QProgressBar(this);
    ProcessBar->setObjectName(QStringLiteral("ProcessBar"));
    ProcessBar->setRange(0, 100);
    ProcessBar->setValue(0);
    ProcessBar->setTextVisible(false);
    ProcessBar->setGeometry(8, 40, 273, 17);

    CentreOnScreen(*this);
}

} // namespace quorix
