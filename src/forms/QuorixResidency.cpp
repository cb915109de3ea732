// The main window's residency: minimising and restoring by every way there is, the task-bar
// entry in resident mode, the tray icon and its menu, and the two start options.
//
// One window stands for the program here. Minimised, it is an icon on the task bar; in
// resident mode (the tray icon registered and a tray on the desktop to show it) it is hidden
// altogether and has no task-bar entry while it is shown either, so only the tray icon
// leads back to it. Without a tray the task-bar entry stays, so that the window can always
// be reached.
#include "components/InvalidOperation.h"
#include "components/PnlBtn.h"
#include "components/TaskTray.h"
#include "core/settings/SettingsCatalogue.h"
#include "forms/Option.h"
#include "forms/Quorix.h"
#include "platform/HotKeyChoice.h"
#include "platform/PickNotice.h"
#include "platform/WindowActivation.h"
#include "platform/WindowPlace.h"
#include "platform/WindowState.h"
#include "resources/Resources.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWindowStateChangeEvent>

namespace quorix {
namespace {

constexpr int kKeyEscape = 27;

// Esc from any control of the main window, and minimise or restore requests that reach the
// window from outside (its caption button, the task bar), routed to the form's handlers.
class ResidencyFilter : public QObject {
public:
    explicit ResidencyFilter(TQuorixForm& form) : QObject(&form), FForm(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            FLastKey = nullptr;
        } else if (event->type() == QEvent::KeyPress) {
            // A key travels from the native window to the focused control and up to its
            // parents: it counts once, at the first control of the form that sees it (the
            // native window is no control, and must not use up the press). A later press
            // may reuse the same event object (its release may have gone elsewhere, to a
            // grab), so the time stamp tells a new press apart.
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || w->window() != &FForm)
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (event == FLastKey && key->timestamp() == FLastStamp)
                return false;
            FLastKey = event;
            FLastStamp = key->timestamp();
            if (key->key() == Qt::Key_Escape)
                FForm.FormKeyDown(kKeyEscape);
        } else if (watched == &FForm && event->type() == QEvent::WindowStateChange) {
            StateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
        }
        return false;
    }

private:
    void StateChanged(Qt::WindowStates old) {
        const bool minimised = FForm.windowState() & Qt::WindowMinimized;
        if (minimised && !FForm.Minimised())
            FForm.ApplicationMinimize();
        else if (!minimised && (old & Qt::WindowMinimized) && FForm.Minimised())
            FForm.ApplicationRestore();
    }

    TQuorixForm& FForm;
    const QEvent* FLastKey = nullptr;
    quint64 FLastStamp = 0;
};

void OnClick(QWidget* button, std::function<void()> handler) {
    if (auto* b = qobject_cast<TPanelButton*>(button)) {
        QObject::connect(b, &TPanelButton::clicked, b, std::move(handler));
        b->setEnabled(true);
    }
}

void OnTrigger(QAction* action, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, action, std::move(handler));
    action->setEnabled(true);
}

} // namespace

void TQuorixForm::BuildResidency() {
    if (!FHotKey) {
        FOwnHotKey = MakeHotKeyPort();
        FHotKey = FOwnHotKey.get();
    }
    FHotKey->OnPressed = [this](int id) { WMHotKey(id); };
    if (!FWindowState) {
        FOwnWindowState = MakeWindowState();
        FWindowState = FOwnWindowState.get();
    }
    if (!FNotice) {
        FOwnNotice = MakePickNotice();
        FNotice = FOwnNotice.get();
    }
    if (FNotice)
        FNotice->OnActivated = [this](const QString& token) { PickNoticeActivated(token); };

    TaskTray = new TTaskTray(this);
    TaskTray->setObjectName(QStringLiteral("TaskTray"));
    TaskTray->SetPopupMenuR(PopupMenu2);
    TaskTray->OnMouseDown = [this](TTaskTray*, TMouseButton button, unsigned, int, int) {
        TaskTrayMouseDown(button);
    };
    TaskTray->SetTipString(QStringLiteral("QuorixW"));
    TaskTray->SetIcon(res::ProgramIcon());

    OnClick(MinimizeBtn, [this] { MinimizeBtnClick(); });
    OnClick(OptionSet, [this] { OptionSetClick(); });
    OnClick(HelpButton, [this] { HelpButtonClick(); });
    OnTrigger(RestForm, [this] { RestFormClick(); });
    // Qt ticks or clears a radio item before it reports the click.
    OnTrigger(WinSmall, [this] { WinSmallClick(); });
    OnTrigger(TaskTrayExec, [this] { TaskTrayExecClick(); });
    OnTrigger(SetHotKey, [this] { OptionSetClick(); });
    OnTrigger(KVersion1, [this] { KVersion1Click(); });

    FResidencyFilter = new ResidencyFilter(*this);
    installEventFilter(FResidencyFilter);
    qApp->installEventFilter(FResidencyFilter);
}

bool TQuorixForm::ResidentInTray() const {
    return TaskTray && TaskTray->InTray();
}

void TQuorixForm::ApplicationMinimize() {
    if (FMinimised)
        return;
    FMinimised = true;
    // Before start-up has shown the window, it is shown minimised then (ShowAtStart); in
    // resident mode Mini hides it instead.
    if (isVisible() && !ResidentInTray() && !FWindowState->Minimise(*this))
        showMinimized();
    Mini();
}

void TQuorixForm::ApplicationRestore() {
    if (!FMinimised)
        return;
    FMinimised = false;
    Rest();
}

void TQuorixForm::Mini() {
    const bool resident = ResidentInTray();
    FWindowState->SetSkipTaskbar(*this, resident);
    if (resident && isVisible())
        hide();
}

void TQuorixForm::Rest() {
    FWindowState->SetSkipTaskbar(*this, ResidentInTray());
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Back where the screen shows it whole (the screens may have changed meanwhile).
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        KeepOnScreen(*this);
    FWindowState->BringToFront(*this);
}

void TQuorixForm::BringForward(const QString& activationToken) {
    // The token goes with the first activation request, the restore's or this one.
    SetPendingActivationToken(activationToken);
    if (FMinimised) {
        ApplicationRestore();
        return;
    }
    show();
    FWindowState->BringToFront(*this);
}

void TQuorixForm::ToggleForward(const QString& activationToken) {
    if (!FMinimised && isVisible() && isActiveWindow()) {
        ApplicationMinimize();
        return;
    }
    BringForward(activationToken);
}

void TQuorixForm::MinimizeBtnClick() {
    ApplicationMinimize();
}

void TQuorixForm::FormKeyDown(int key) {
    if (key == kKeyEscape)
        ApplicationMinimize();
}

void TQuorixForm::RestFormClick() {
    ApplicationRestore();
}

void TQuorixForm::TaskTrayMouseDown(TMouseButton button) {
    if (button == TMouseButton::mbLeft)
        ApplicationRestore();
}

void TQuorixForm::WinSmallClick() {
    if (!OptionForm)
        return;
    if (WinSmall->isChecked())
        OptionForm->SetGroupIndex(1);
    else if (!TaskTrayExec->isChecked())
        OptionForm->SetGroupIndex(0);
}

void TQuorixForm::TaskTrayExecClick() {
    if (!OptionForm)
        return;
    if (TaskTrayExec->isChecked())
        OptionForm->SetGroupIndex(2);
    else if (!WinSmall->isChecked())
        OptionForm->SetGroupIndex(0);
}

void TQuorixForm::ApplyResidencySettings() {
    WinSmall->setChecked(ReadSetting(IniFile, settings::kStartSmall));
    // Both true in the file: the resident mode wins (the radio item clears the other).
    TaskTrayExec->setChecked(ReadSetting(IniFile, settings::kTaskTray));
    try {
        TaskTray->SetRegistered(TaskTrayExec->isChecked());
        TaskTray->SetTipString(TrayTip());
    } catch (const EInvalidOperation& e) {
        // Said, and loading goes on: the rest of the load must not be lost to it.
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(e.what()), BoxButtons::Ok);
    }
}

} // namespace quorix
