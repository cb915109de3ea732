// Starting at login, as the options dialog's box sets it: the program's XDG autostart entry,
// or inside a sandbox, the desktop portal's Background request.
#include "core/desktop/Autostart.h"
#include "core/desktop/LoginStart.h"
#include "core/settings/SettingsCatalogue.h"
#include "forms/Option.h"
#include "forms/Quorix.h"
#include "platform/dbus/BackgroundPortal.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QPointer>

#include <fstream>
#include <iterator>

namespace quorix {
namespace {

const QString kCannotSet = QStringLiteral("ﾛｸﾞｲﾝ時の起動を設定できません");
const QString kCannotRemove = QStringLiteral("ﾛｸﾞｲﾝ時の起動を解除できません");

} // namespace

bool TQuorixForm::LoginStartOn() const {
    if (FSandboxed)
        return ReadSetting(IniFile, settings::kLoginStart);
    return AutostartEnabled(AutostartFile());
}

void TQuorixForm::ApplyLoginStart() {
    const bool wanted = OptionForm->LoginStartCheck->isChecked();
    if (FSandboxed) {
        const bool before = ReadSetting(IniFile, settings::kLoginStart);
        if (wanted == before)
            return;
        if (!FBackground) {
            FOwnBackground = MakeBackgroundPortal(QDBusConnection::sessionBus());
            FBackground = FOwnBackground.get();
        }
        QStringList command;
        for (const std::string& arg : PortalAutostartCommand(FProgramFile))
            command << QString::fromStdString(arg);
        // The answer may come after the user was asked: it is told then.
        QPointer<TQuorixForm> self(this);
        FBackground->RequestAutostart(
            wanted, command,
            [self, wanted, before](const BackgroundReply& reply, const QString& error) {
                if (!self)
                    return;
                const LoginStartOutcome outcome = LoginStartAfterPortal(wanted, before, reply);
                try {
                    WriteSetting(self->IniFile, settings::kLoginStart, outcome.On);
                } catch (const IniWriteError&) {
                    // Not remembered: the box shows the former answer at the next opening.
                }
                if (outcome.Failed)
                    self->FPrompt.MessageBox(
                        BoxKind::Error,
                        (wanted ? kCannotSet : kCannotRemove) +
                            (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                        BoxButtons::Ok);
            });
        return;
    }
    const std::string file = AutostartFile();
    if (file.empty())
        return;
    std::string error;
    QString what;
    if (wanted) {
        const std::string& program = FProgramFile;
        std::ifstream in(file, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        if (AutostartEnabled(file) && now == AutostartEntryText(program))
            return;
        error = WriteAutostart(file, program);
        what = kCannotSet;
    } else {
        error = RemoveAutostart(file);
        what = kCannotRemove;
    }
    if (!error.empty())
        FPrompt.MessageBox(BoxKind::Error,
                           what + QStringLiteral("\n") + QString::fromStdString(file) +
                               QStringLiteral("\n") + QString::fromLocal8Bit(error.c_str()),
                           BoxButtons::Ok);
}

} // namespace quorix
