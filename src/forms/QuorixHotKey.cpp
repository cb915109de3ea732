// The global hot key that brings the program back from anywhere, and the options dialog
// that chooses it together with the start option.
#include "components/InvalidOperation.h"
#include "components/TaskTray.h"
#include "forms/Option.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "platform/HotKey.h"
#include "platform/WindowState.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace quorix {
namespace {

constexpr int kHotKeyId = 100;

} // namespace

void TQuorixForm::SetToHotKey() {
    FHotKey->Unregister(kHotKeyId);
    unsigned modifiers = 0;
    switch (HotKeyModFlag) {
    case 0:
        modifiers = kModControl;
        break;
    case 1:
        modifiers = kModShift;
        break;
    case 2:
        modifiers = kModControl | kModShift;
        break;
    default: // "なし" or no choice: no hot key
        return;
    }
    // A refused key leaves the program without one; nothing is said. A desktop that has
    // no hot keys at all (Wayland without the portal's shortcuts) is said once.
    if (!FHotKey->Register(kHotKeyId, modifiers, static_cast<unsigned char>(HotKeyDefKey)))
        SayNoHotKeyOnce();
}

void TQuorixForm::SayNoHotKeyOnce() {
    const QString notice = FHotKey->UnavailableNotice();
    if (notice.isEmpty() || FNoHotKeySaid)
        return;
    FNoHotKeySaid = true;
    // Said from the message loop, once loading is over and the window is there.
    QTimer::singleShot(0, this, [this, notice] {
        PickPause pause(*this);
        FPrompt.MessageBox(BoxKind::Information, notice, BoxButtons::Ok);
    });
}

void TQuorixForm::WMHotKey(int id) {
    if (id != kHotKeyId)
        return;
    ApplicationRestore();
    FWindowState->BringToFront(*this);
}

void TQuorixForm::FormDestroy() {
    if (FHotKey)
        FHotKey->Unregister(kHotKeyId);
}

void TQuorixForm::OptionSetClick() {
    if (!OptionForm)
        return;
    PickTimer->stop();
    // The clipboard watch comes back however the dialog ends, an error included.
    struct Resume {
        QTimer* Timer;
        ~Resume() { Timer->start(); }
    } resume{PickTimer};
    if (OptionForm->exec() == QDialog::Accepted)
        ApplyOptionForm();
}

void TQuorixForm::ApplyOptionForm() {
    switch (OptionForm->GroupIndex()) {
    case 0:
        WinSmall->setChecked(false);
        TaskTrayExec->setChecked(false);
        break;
    case 1:
        WinSmall->setChecked(true);
        break;
    case 2:
        TaskTrayExec->setChecked(true);
        break;
    default:
        break;
    }
    // The tray icon comes or goes at once; when the tray refuses it, the hot key stays as
    // it was and the error is shown.
    TaskTray->SetRegistered(TaskTrayExec->isChecked());
    HotKeyModFlag = OptionForm->HotKeySetCombo->currentIndex();
    // An empty key field keeps the key in force.
    if (const char key = HotKeyByte(OptionForm->HotKeyEdit->text()))
        HotKeyDefKey = key;
    SetToHotKey();
}

} // namespace quorix
