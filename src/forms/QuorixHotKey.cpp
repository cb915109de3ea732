// The global hot key that brings the program back from anywhere, and the options dialog
// that chooses it together with the start option.
#include "components/InvalidOperation.h"
#include "components/TaskTray.h"
#include "core/desktop/DesktopKind.h"
#include "core/desktop/NoticeMemory.h"
#include "forms/Option.h"
#include "forms/Quorix.h"
#include "platform/HotKey.h"
#include "platform/UserPrompt.h"
#include "platform/WindowState.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace quorix {
namespace {

constexpr int kHotKeyId = 100;
// The name under which the advice about the hot key is remembered in the data folder.
constexpr char kNoHotKeyNotice[] = "no-global-hotkey";

// The advice for this desktop and the key the settings ask for.
QString NoHotKeyAdvice(unsigned modifiers, unsigned char key) {
    const DesktopKind desktop = DesktopOf(qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString(),
                                          !qEnvironmentVariableIsEmpty("SWAYSOCK"));
    const KeyBindingText text =
        KeyBindingTextOf(modifiers & kModControl, modifiers & kModShift, KeyNameOfVirtualKey(key));
    return QString::fromStdString(NoHotKeyText(desktop, text));
}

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
    const auto key = static_cast<unsigned char>(HotKeyDefKey);
    // A key the desktop refuses (another program holds it) leaves the program without one;
    // nothing is said. A desktop that has no keys for the program at all is advised of its
    // own way to bind one, also when the desktop says so only later (a portal that
    // refuses the session).
    FHotKey->OnNoGlobalKeys = [this, modifiers, key] { SayNoHotKey(modifiers, key); };
    FHotKey->Register(kHotKeyId, modifiers, key);
    if (FHotKey->NoGlobalKeys())
        SayNoHotKey(modifiers, key);
}

void TQuorixForm::SayNoHotKey(unsigned modifiers, unsigned char key) {
    // Once per data folder, remembered there, and in any case once in a run; again whenever
    // the options dialog asks for a key that cannot be had.
    const bool asked = FApplyingOptions;
    if (!asked && (FNoHotKeySaid || NoticeTold(AppDir, kNoHotKeyNotice)))
        return;
    FNoHotKeySaid = true;
    RememberNotice(AppDir, kNoHotKeyNotice);
    const QString advice = NoHotKeyAdvice(modifiers, key);
    // Given from the message loop, once loading is over and the window is there; it holds
    // up nothing, the clipboard watch least of all.
    QTimer::singleShot(0, this, [this, advice] {
        FPrompt.Notice(BoxKind::Information, QStringLiteral("QuorixW HotKey"), advice);
    });
}

void TQuorixForm::WMHotKey(int id) {
    if (id != kHotKeyId)
        return;
    // With QUORIX_TRACE_PICK set, each press is reported on stderr, as the picks are.
    static const bool trace = qEnvironmentVariableIsSet("QUORIX_TRACE_PICK");
    if (trace) {
        std::fprintf(stderr, "QuorixW hot key\n");
        std::fflush(stderr);
    }
    ApplicationRestore();
    FWindowState->BringToFront(*this);
}

void TQuorixForm::FormDestroy() {
    if (FHotKey) {
        FHotKey->OnNoGlobalKeys = nullptr;
        FHotKey->Unregister(kHotKeyId);
    }
}

void TQuorixForm::OptionSetClick() {
    if (!OptionForm)
        return;
    PickTimer->stop();
    // The clipboard watch comes back however the dialog ends, an error included.
    struct Resume {
        PickWatch* Timer;
        ~Resume() { Timer->start(); }
    } resume{PickTimer};
    // Shown as the other dialogs are: the focus comes back to the window when it closes.
    OptionForm->LoadLoginStart(LoginStartOn());
    if (FPrompt.ShowModal(*OptionForm))
        ApplyOptionForm();
}

void TQuorixForm::ApplyOptionForm() {
    ApplyLoginStart();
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
    FApplyingOptions = true;
    SetToHotKey();
    FApplyingOptions = false;
}

} // namespace quorix
