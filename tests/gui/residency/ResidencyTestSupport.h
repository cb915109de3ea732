#pragma once
// Shared pieces of the residency tests: a tray that records what the component asks of it,
// and the main form started with recording hot-key and window-state ports.
#include "FormsTestSupport.h"

#include "components/TaskTray.h"
#include "forms/Option.h"
#include "platform/TestPorts.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace quorix::test {

// Every call the component made on its tray, as "Add tip", "Modify tip", "Delete".
struct TrayLog {
    QStringList Calls;
    bool Available = true;
    bool Refuse = false;
    std::vector<TrayShell*> Shells;
};

class FakeTrayShell : public TrayShell {
public:
    explicit FakeTrayShell(TrayLog& log) : FLog(log) { FLog.Shells.push_back(this); }
    ~FakeTrayShell() override { std::erase(FLog.Shells, this); }
    bool Add(const QIcon&, const QString& tip) override {
        FLog.Calls << QStringLiteral("Add ") + tip;
        return !FLog.Refuse;
    }
    bool Modify(const QIcon&, const QString& tip) override {
        FLog.Calls << QStringLiteral("Modify ") + tip;
        return !FLog.Refuse;
    }
    void Delete() override { FLog.Calls << QStringLiteral("Delete"); }
    bool Available() const override { return FLog.Available; }

private:
    TrayLog& FLog;
};

// Installs a recording tray for the components made while it lives.
struct TrayScope {
    TrayLog Log;
    TrayScope() {
        TTaskTray::SetShellFactory([this] { return std::make_unique<FakeTrayShell>(Log); });
    }
    ~TrayScope() { TTaskTray::SetShellFactory({}); }
};

// The main form with its options dialog, over a recording tray, hot key and window state.
struct ResidentProgram : Program {
    TrayScope Tray;
    RecordingHotKey HotKey;
    RecordingWindowState WindowState;
    std::unique_ptr<TQuorixForm> Form;
    std::unique_ptr<TOptionForm> Options;
    // Where the sandbox's info file is looked for, and the desktop portal asked there.
    std::string SandboxRoot = "/";
    BackgroundPortalPort* Background = nullptr;

    TQuorixForm& Start(const std::string& ini = {}) { return StartOn(HotKey, ini); }
    // The same over another hot key.
    TQuorixForm& StartOn(HotKeyPort& hotKey, const std::string& ini) {
        WriteData(Path("IDHANDLE.DAT"), {Rec("ABC00001", "one")});
        if (!ini.empty())
            WriteAll(Path("QuorixW.ini"), ini);
        FormEnv env = Env();
        env.HotKey = &hotKey;
        env.WindowState = &WindowState;
        env.SandboxRoot = SandboxRoot;
        env.Background = Background;
        Form = std::make_unique<TQuorixForm>(env);
        Form->FormCreate();
        Options = std::make_unique<TOptionForm>();
        Options->FormCreate(*Form);
        Form->OptionForm = Options.get();
        Form->ShowAtStart();
        return *Form;
    }
    ~ResidentProgram() {
        if (Form)
            Form->OptionForm = nullptr;
        Options.reset();
        Form.reset();
    }
};

} // namespace quorix::test
