// The main window's pause of the clipboard watch, asked for by the user: while copying from
// a password manager, say, or during a long copying session in which no copy should bring
// the window forward. The pause lasts until it is lifted or the program ends.
#include "forms/Quorix.h"
#include "platform/Clipboard.h"

#include "components/TaskTray.h"

#include <QAction>
#include <QMenu>

namespace quorix {

void TQuorixForm::BuildWatchPause() {
    WatchPause = new QAction(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ監視を一時停止"), this);
    WatchPause->setObjectName(QStringLiteral("WatchPause"));
    WatchPause->setCheckable(true);
    connect(WatchPause, &QAction::triggered, this, [this] { WatchPauseClick(); });
    // In the context menu before the options; in the tray's menu before its first item.
    PopupMenu1->insertAction(Option->menuAction(), WatchPause);
    PopupMenu1->insertSeparator(Option->menuAction());
    PopupMenu2->insertAction(RestForm, WatchPause);
    PopupMenu2->insertSeparator(RestForm);
}

void TQuorixForm::WatchPauseClick() {
    // What was copied during the pause stays unpicked: the watch goes on from the next copy.
    if (!WatchPause->isChecked())
        FClipboard.TakeAsRead();
    if (TaskTray)
        TaskTray->SetTipString(TrayTip());
}

QString TQuorixForm::TrayTip() const {
    QString tip = QStringLiteral("QuorixW - ") + FileNamePart(DataFileName);
    if (WatchPause && WatchPause->isChecked())
        tip += QStringLiteral(" (ｸﾘｯﾌﾟﾎﾞｰﾄﾞ監視停止中)");
    return tip;
}

} // namespace quorix
