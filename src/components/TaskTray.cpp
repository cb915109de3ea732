#include "components/TaskTray.h"

#include "components/InvalidOperation.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace quorix {
namespace {

// Every instance of the process under the decimal text of its icon identifier, in creation
// order.
struct TrayEntry {
    QString Key;
    TTaskTray* Tray;
};

std::vector<TrayEntry>& TrayIconList() {
    static std::vector<TrayEntry> list;
    return list;
}

auto FindEntry(const QString& key) {
    auto& list = TrayIconList();
    return std::find_if(list.begin(), list.end(), [&](const TrayEntry& e) { return e.Key == key; });
}

// True while one notification is being handled: notifications that arrive meanwhile (a
// popup menu or an event handler running its own loop) are dropped, not queued.
bool InTrayNotify = false;

TTaskTray::ShellFactory& Factory() {
    static TTaskTray::ShellFactory factory;
    return factory;
}

constexpr int kTipBytes = 63;

// Bytes a character takes in the code page: one for ASCII and half-width katakana (and for
// the "?" that stands in for a character the code page lacks), two for the rest.
int CodePageBytes(char32_t c) {
    if (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) || c > 0xFFFF)
        return 1;
    return 2;
}

class QtTrayShell : public TrayShell {
public:
    QtTrayShell() {
        QObject::connect(&FIcon, &QSystemTrayIcon::activated, &FIcon,
                         [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    }
    bool Add(const QIcon& icon, const QString& tip) override {
        Set(icon, tip);
        FIcon.show();
        return true;
    }
    bool Modify(const QIcon& icon, const QString& tip) override {
        Set(icon, tip);
        return true;
    }
    void Delete() override { FIcon.hide(); }
    bool Available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

private:
    void Set(const QIcon& icon, const QString& tip) {
        FIcon.setIcon(icon);
        FIcon.setToolTip(tip);
    }
    // The tray reports clicks, not presses and releases: each click is told as the button
    // going down and up.
    void Activated(QSystemTrayIcon::ActivationReason reason) {
        if (!OnNotify)
            return;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            OnNotify(TrayMessage::LButtonDown);
            OnNotify(TrayMessage::LButtonUp);
            break;
        case QSystemTrayIcon::Context:
            OnNotify(TrayMessage::RButtonDown);
            OnNotify(TrayMessage::RButtonUp);
            break;
        case QSystemTrayIcon::MiddleClick:
            OnNotify(TrayMessage::MButtonDown);
            OnNotify(TrayMessage::MButtonUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            OnNotify(TrayMessage::LButtonDblClk);
            break;
        case QSystemTrayIcon::Unknown:
            break;
        }
    }

    QSystemTrayIcon FIcon;
};

} // namespace

std::unique_ptr<TrayShell> MakeQtTrayShell() {
    return std::make_unique<QtTrayShell>();
}

void TTaskTray::SetShellFactory(ShellFactory factory) {
    Factory() = std::move(factory);
}

TTaskTray::TTaskTray(QWidget* owner) : QObject(owner), FOwner(owner) {
    auto& list = TrayIconList();
    FIconID = list.empty() ? 1 : list.back().Key.toInt() + 1;
    list.push_back({QString::number(FIconID), this});
}

TTaskTray::~TTaskTray() {
    DeleteTrayIcon();
    auto it = FindEntry(QString::number(FIconID));
    if (it != TrayIconList().end())
        TrayIconList().erase(it);
}

TTaskTray* TTaskTray::Find(int iconId) {
    auto it = FindEntry(QString::number(iconId));
    return it == TrayIconList().end() ? nullptr : it->Tray;
}

QString TTaskTray::CutTip(const QString& tip) {
    int bytes = 0;
    qsizetype end = 0;
    for (qsizetype i = 0; i < tip.size();) {
        const char32_t c = tip.at(i).isHighSurrogate() && i + 1 < tip.size()
                               ? QChar::surrogateToUcs4(tip.at(i), tip.at(i + 1))
                               : tip.at(i).unicode();
        const qsizetype units = c > 0xFFFF ? 2 : 1;
        bytes += CodePageBytes(c);
        if (bytes > kTipBytes)
            break;
        i += units;
        end = i;
    }
    return tip.left(end);
}

bool TTaskTray::InTray() const {
    return FRegistered && FAdded && FShell && FShell->Available();
}

void TTaskTray::UpdateTrayIcon() {
    if (!FRegistered)
        return;
    if (!FShell) {
        FShell = Factory() ? Factory()() : MakeQtTrayShell();
        FShell->OnNotify = [this](TrayMessage m) { Notify(FIconID, m); };
    }
    FShownTip = CutTip(FTipString);
    const bool ok = FAdded ? FShell->Modify(FIcon, FShownTip) : FShell->Add(FIcon, FShownTip);
    if (!ok)
        throw EInvalidOperation("タスクトレイに登録できません");
    FAdded = true;
}

void TTaskTray::DeleteTrayIcon() {
    if (FAdded && FShell)
        FShell->Delete();
    FAdded = false;
    FRegistered = false;
}

void TTaskTray::SetRegistered(bool value) {
    if (value == FRegistered)
        return;
    if (!value) {
        DeleteTrayIcon();
        return;
    }
    if (FIcon.isNull())
        throw EInvalidOperation("アイコンが指定されていません");
    FRegistered = true;
    UpdateTrayIcon();
}

void TTaskTray::SetTipString(const QString& value) {
    if (value == FTipString)
        return;
    FTipString = value;
    UpdateTrayIcon();
}

void TTaskTray::SetIcon(const QIcon& value) {
    if (value.isNull()) {
        FIcon = QIcon();
        DeleteTrayIcon();
        return;
    }
    FIcon = value;
    UpdateTrayIcon();
}

void TTaskTray::SetIconID(int value) {
    if (value <= 0)
        throw EInvalidOperation("0以下は指定できません");
    if (value == FIconID)
        return;
    auto own = FindEntry(QString::number(FIconID));
    const QString key = QString::number(value);
    if (FindEntry(key) != TrayIconList().end())
        throw EInvalidOperation("同じアイコン識別子が有ります");
    if (FRegistered) {
        DeleteTrayIcon();
        FRegistered = true;
    }
    FIconID = value;
    if (own != TrayIconList().end())
        own->Key = key;
    UpdateTrayIcon();
}

void TTaskTray::Notify(int iconId, TrayMessage message) {
    const QPoint at = QCursor::pos();
    TTaskTray* tray = Find(iconId);
    if (!tray || InTrayNotify)
        return;
    InTrayNotify = true;
    struct Clear {
        ~Clear() { InTrayNotify = false; }
    } clear;
    tray->Dispatch(message, at);
}

void TTaskTray::Dispatch(TrayMessage message, QPoint at) {
    const int x = at.x(), y = at.y();
    switch (message) {
    case TrayMessage::MouseMove:
        MouseMove(x, y);
        break;
    case TrayMessage::LButtonDown:
        MouseDown(TMouseButton::mbLeft, ssLeft, x, y);
        break;
    case TrayMessage::LButtonUp:
        MouseUp(TMouseButton::mbLeft, ssLeft, x, y);
        break;
    case TrayMessage::LButtonDblClk:
        DblClick(TMouseButton::mbLeft);
        break;
    case TrayMessage::RButtonDown:
        MouseDown(TMouseButton::mbRight, ssRight, x, y);
        break;
    case TrayMessage::RButtonUp:
        MouseUp(TMouseButton::mbRight, ssRight, x, y);
        break;
    case TrayMessage::RButtonDblClk:
        DblClick(TMouseButton::mbRight);
        break;
    case TrayMessage::MButtonDown:
        MouseDown(TMouseButton::mbMiddle, ssMiddle, x, y);
        break;
    case TrayMessage::MButtonUp:
        MouseUp(TMouseButton::mbMiddle, ssMiddle, x, y);
        break;
    case TrayMessage::MButtonDblClk:
        break;
    }
}

void TTaskTray::MouseDown(TMouseButton button, unsigned shift, int x, int y) {
    // The owner comes to the front first, so that the menu opened next closes when the user
    // clicks elsewhere.
    if (FOwner && FOwner->isVisible()) {
        FOwner->raise();
        FOwner->activateWindow();
        QApplication::processEvents();
    }
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
    QMenu* menu = button == TMouseButton::mbLeft    ? FPopupMenuL.data()
                  : button == TMouseButton::mbRight ? FPopupMenuR.data()
                                                    : nullptr;
    if (menu)
        menu->exec(QPoint(x, y));
}

void TTaskTray::MouseMove(int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, 0, x, y);
}

void TTaskTray::MouseUp(TMouseButton button, unsigned shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TTaskTray::DblClick(TMouseButton button) {
    if (OnDblClick)
        OnDblClick(this, button);
}

} // namespace quorix
