// QuorixW: the program's entry. The splash first, then the application, the command-line
// check and the forms; then the message loop.
#include "app/FirstPaintTrace.h"
#include "app/QtTranslations.h"
#include "app/QuorixApplication.h"
#include "app/UnaskedEnd.h"
#include "components/Fonts.h"
#include "components/PanelButtonAccessible.h"
#include "core/desktop/DesktopKind.h"
#include "core/settings/AppDir.h"
#include "core/settings/CommandLine.h"
#include "core/settings/StartFile.h"
#include "core/store/BackgroundLoad.h"
#include "core/text/Cp932Codec.h"
#include "forms/InstanceRequests.h"
#include "forms/LongWork.h"
#include "forms/QuorixHelp.h"
#include "forms/QuorixSplash.h"
#include "forms/StartUp.h"
#include "platform/Clipboard.h"
#include "platform/QtUserPrompt.h"
#include "platform/SingleInstance.h"
#include "platform/WatchChoice.h"
#include "platform/wayland/WaylandClipboard.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QProxyStyle>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <vector>

namespace {

// Hints appear after 300 ms.
class QuorixStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 300;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// The main window while the start-up has not handed it over yet (its boxes open).
quorix::TQuorixForm* StartingForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<quorix::TQuorixForm*>(w))
            return form;
    return nullptr;
}

// True when a window system is there to show a message box on: Qt's offscreen and minimal
// platforms show nothing, and without a display the application cannot start.
bool HaveWindowSystem() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) {
        const std::string_view p(platform);
        if (p.starts_with("offscreen") || p.starts_with("minimal"))
            return false;
    }
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// Without the CP932 tables every Japanese field would be lost at its first edit: the program
// says so on standard error and in an error box, and does not start.
bool RefuseWithoutCodec(int& argc, char** argv) {
    const quorix::Cp932State codec = quorix::Cp932Readiness();
    if (codec.Ready)
        return false;
    const std::string text = quorix::Cp932FailureText(codec);
    std::fprintf(stderr, "QuorixW: %s\n", text.c_str());
    if (HaveWindowSystem()) {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QString::fromUtf8(quorix::kApplicationTitle));
        QApplication::setWindowIcon(quorix::res::ProgramIcon());
        quorix::QtUserPrompt prompt;
        prompt.Beep();
        prompt.MessageBox(quorix::BoxKind::Error, QString::fromStdString(text),
                          quorix::BoxButtons::Ok);
    }
    return true;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Qt 6.8's X11 platform ends the program with a crash (its XInput 2 set-up of a pointer
// device reads a master device it did not find) when Xwayland reports an input device
// change, as KDE Plasma 6 does when a virtual input device (remote input, an on-screen
// keyboard) comes or a mouse is plugged in. Through Xwayland with Qt 6.8 the program does
// without XInput 2: its mouse and keys come as core X events, and it needs no touch or
// smooth scrolling. A user's own QT_XCB_NO_XI2 stays as set.
void AvoidXwaylandDeviceChangeCrash(bool waylandSession) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!waylandSession || !platform || std::string_view(platform) != "xcb" ||
        std::getenv("QT_XCB_NO_XI2"))
        return;
    if (std::string_view(qVersion()).substr(0, 4) == "6.8.")
        setenv("QT_XCB_NO_XI2", "1", 1);
}

// The clipboard watch of this session, chosen before the application starts (it may have to
// send the window through Xwayland). On a Wayland desktop with data-control the program keeps
// a connection of its own to the compositor for the clipboard.
quorix::WatchChoice ChooseClipboard(std::unique_ptr<quorix::WaylandClipboard>& wayland) {
    quorix::WatchSession session;
    session.Wayland = EnvSet("WAYLAND_DISPLAY");
    session.XDisplay = EnvSet("DISPLAY");
    if (const char* p = std::getenv("QT_QPA_PLATFORM"))
        session.QtPlatform = p;
    if (const char* d = std::getenv("XDG_CURRENT_DESKTOP"))
        session.Kde = quorix::DesktopOf(d, false) == quorix::DesktopKind::Kde;
    if (session.Wayland) {
        std::string why;
        wayland = quorix::WaylandClipboard::Connect(nullptr, why);
        session.DataControl = wayland != nullptr;
        if (!wayland)
            std::fprintf(stderr, "QuorixW: clipboard through data-control: %s\n", why.c_str());
    }
    const quorix::WatchChoice choice = quorix::ChooseWatch(session);
    if (choice.ForceXcb)
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    AvoidXwaylandDeviceChangeCrash(session.Wayland);
    return choice;
}

// One program per user: a later start hands its request (to the front or toggled, another
// data file) to the running one and ends. False when this start is to end, with `status`.
bool ClaimInstance(quorix::SingleInstance& instance, const quorix::CommandLine& cl, int& status) {
    // A missing file is said by this start, as always, and nothing is handed over.
    if (cl.DataFile && !quorix::FileExists(*cl.DataFile))
        return true;
    quorix::InstanceRequest request;
    request.Action = cl.Toggle ? quorix::InstanceAction::Toggle : quorix::InstanceAction::Show;
    if (cl.DataFile) {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(*cl.DataFile, ec);
        request.DataFile = ec ? *cl.DataFile : full.string();
    }
    // The launcher's activation token: XDG_ACTIVATION_TOKEN, or on Wayland the startup id,
    // which is where sway (1.8 and later) and other launchers put their token.
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"); token && *token)
        request.ActivationToken = token;
    else if (const char* id = std::getenv("DESKTOP_STARTUP_ID");
             id && *id && std::getenv("WAYLAND_DISPLAY"))
        request.ActivationToken = id;
    std::string why;
    switch (instance.ClaimOrHandOver(request, why)) {
    case quorix::SingleInstance::Claim::HandedOver:
        status = 0;
        return false;
    case quorix::SingleInstance::Claim::Unreachable:
        std::fprintf(stderr, "QuorixW: 起動中のQuorixWに要求を渡せません: %s\n", why.c_str());
        status = 1;
        return false;
    case quorix::SingleInstance::Claim::First:
        if (!why.empty())
            std::fprintf(stderr, "QuorixW: 二重起動の確認ができません: %s\n", why.c_str());
        return true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const quorix::CommandLine cl =
        quorix::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!cl.Error.empty()) {
        std::fprintf(stderr, "QuorixW: 不明なｵﾌﾟｼｮﾝです: %s\n%s", cl.Error.c_str(),
                     quorix::UsageText().c_str());
        return 2;
    }
    if (cl.Help) {
        std::fputs(quorix::UsageText().c_str(), stdout);
        return 0;
    }
    if (cl.Version) {
        std::printf("QuorixW %s\n", quorix::kVersionText);
        return 0;
    }
    // The data file: the first parameter that is no option.
    const std::optional<std::string> param = cl.DataFile;
    const std::string programFile = quorix::ProgramFilePath(argv[0]);
    if (RefuseWithoutCodec(argc, argv))
        return 1;
    quorix::SingleInstance instance;
    if (int status = 0; !ClaimInstance(instance, cl, status))
        return status;

    // The data file is read on a thread of its own while the window system and the window
    // start; the first load takes the records from there.
    const std::string appDir = quorix::ResolveAppDir(programFile);
    const std::string startFile = quorix::StartDataFileName(param, programFile, appDir);
    // The first start (installed, or from a build folder) opens empty data, not a missing
    // file: the data file named nowhere is the default one, made empty.
    quorix::CreateFirstDataFile(param, startFile, programFile, appDir);
    const auto startLoad = std::make_shared<quorix::BackgroundLoad>(startFile);

    std::unique_ptr<quorix::WaylandClipboard> waylandClipboard;
    const quorix::WatchChoice watch = ChooseClipboard(waylandClipboard);

    quorix::TQuorixApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QUORIX_TRACE_PICK")) {
        // Which watch and window system this start took: the first thing to know when copies
        // go unseen on some desktop.
        std::fprintf(stderr, "QuorixW watch %s window %s\n",
                     watch.UseWayland && waylandClipboard ? waylandClipboard->ProtocolName()
                                                          : "qt-clipboard",
                     qPrintable(QGuiApplication::platformName()));
        std::fflush(stderr);
    }
    // Later starts reach this one from now on; their requests wait for the main window.
    quorix::TInstanceRequests requests;
    instance.OnRequest = [&requests](const quorix::InstanceRequest& r) { requests.Take(r); };
    if (std::string why; !instance.Listen(why) && !why.empty())
        std::fprintf(stderr, "QuorixW: 二重起動の確認ができません: %s\n", why.c_str());
    // Qt's own dialogs and menus in the user's language, as the rest of the desktop.
    quorix::InstallQtTranslations();
    // The program ends where the main window's close is accepted, never because its last
    // visible window closed (a box shown while the window is in the tray is one).
    QApplication::setQuitOnLastWindowClosed(false);
    // The program icon on every window: task bar, dialogs, About.
    QApplication::setWindowIcon(quorix::res::ProgramIcon());
    quorix::InstallFontSubstitutes();
    quorix::InstallPanelButtonAccessibility();
    auto* splash = new quorix::TQuorixWinSplash;
    quorix::QuorixWinSplash = splash;
    splash->ShowAndPaint();

    QApplication::setApplicationName(QString::fromUtf8(quorix::kApplicationTitle));
    QApplication::setStyle(new QuorixStyle);

    quorix::QtUserPrompt prompt;
    app.SetPrompt(&prompt);
    std::unique_ptr<quorix::ClipboardPort> clipboard;
    if (waylandClipboard)
        clipboard = std::move(waylandClipboard);
    else
        clipboard = std::make_unique<quorix::QtClipboard>();
    quorix::FormEnv env;
    env.Prompt = &prompt;
    env.Clipboard = clipboard.get();
    env.ProgramFile = programFile;
    env.ParamFile = param;
    // exit, not quit: quit would ask every window to close once more.
    env.OnCloseAccepted = [] { QCoreApplication::exit(0); };
    env.StartLoad = startLoad;

    // Logout, shutdown, a signal or a lost display end the program without a question; the
    // unsaved work stays in the recovery file, the data file as the user last left it. Taken
    // before the start-up's own boxes, which may be open when the session ends.
    std::unique_ptr<quorix::TQuorixForms> forms;
    quorix::UnaskedEnd unasked([&forms](bool ending) {
        quorix::TQuorixForm* form = forms ? forms->QuorixForm.get() : StartingForm();
        if (!form)
            return true;
        form->EndUnasked(!ending);
        return !quorix::LongWork::Running();
    });
    if (std::string why; !unasked.Install(app, why))
        std::fprintf(stderr, "QuorixW: 終了の合図を受けられません: %s\n", why.c_str());
    forms = quorix::StartQuorix(env);
    if (!forms) {
        if (quorix::QuorixWinSplash)
            quorix::QuorixWinSplash->Release();
        app.SetPrompt(nullptr);
        return 0;
    }
    prompt.SetParentWindow(forms->QuorixForm.get());
    FirstPaintTrace trace("QuorixW");
    if (std::getenv("QUORIX_TRACE_STARTUP"))
        forms->QuorixForm->installEventFilter(&trace);
    quorix::FinishStartUp(*forms);
    requests.SetForm(forms->QuorixForm.get());
    if (!watch.Warning.empty()) {
        // Said once: the program works, but copies made in other windows go unseen.
        std::fprintf(stderr, "QuorixW: %s\n", watch.Warning.c_str());
        // It holds up nothing: the watch of the program's own windows runs meanwhile.
        prompt.Beep();
        prompt.Notice(quorix::BoxKind::Warning, QStringLiteral("QuorixW"),
                      QString::fromStdString(watch.Warning));
    }
    const int rc = QApplication::exec();
    requests.SetForm(nullptr);
    instance.OnRequest = nullptr;
    forms.reset();
    app.SetPrompt(nullptr);
    return rc;
}
