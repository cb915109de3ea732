#include "app/UnaskedEnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace quorix {
namespace {

int gPipe[2] = {-1, -1};
UnaskedEnd* gInstance = nullptr;
QtMessageHandler gPreviousHandler = nullptr;
std::atomic<bool> gDisplayLost{false};
std::atomic<bool> gKept{false};
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

void OnSignal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &b, 1);
    errno = saved;
}

// A lost display: the program ends soon, with the work kept or not.
constexpr auto kKeepBudget = std::chrono::milliseconds(1500);

[[noreturn]] void EndNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(0);
}

// On the user-interface thread, where the data live: the work is kept (once), the program
// ends.
void KeepAndEnd() {
    if (gInstance && !gKept.exchange(true))
        gInstance->KeepForEnd();
    EndNow();
}

void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (gPreviousHandler)
        gPreviousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (!UnaskedEnd::DisplayLostMessage(message))
        return;
    // Qt ends the process once this returns, on whichever thread saw the loss first (the
    // Wayland connection is read on a thread of its own): no caller returns until the
    // user-interface thread has kept the work, or a moment has passed.
    const bool first = !gDisplayLost.exchange(true);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !gInstance)
        EndNow();
    if (first)
        std::fprintf(stderr, "QuorixW: 画面との接続が切れました。"
                             "保存されていない変更は復元ﾌｧｲﾙに残します。\n");
    if (QThread::currentThread() == app->thread())
        KeepAndEnd();
    if (first)
        QMetaObject::invokeMethod(
            app, [] { KeepAndEnd(); }, Qt::QueuedConnection);
    std::this_thread::sleep_for(kKeepBudget);
    EndNow();
}

} // namespace

UnaskedEnd::UnaskedEnd(Keep keep) : FKeep(std::move(keep)) {}

UnaskedEnd::~UnaskedEnd() {
    if (gInstance != this)
        return;
    for (int sig : kSignals)
        std::signal(sig, SIG_DFL);
    qInstallMessageHandler(gPreviousHandler);
    gInstance = nullptr;
}

bool UnaskedEnd::DisplayLostMessage(const QString& message) {
    // xcb: "The X11 connection broke (error 1). Did the X11 server die?", Xlib: "The X11
    // connection broke: I/O error (code 1)"; Wayland: "The Wayland connection broke. Did the
    // Wayland compositor die?", or "... experienced a fatal error: ...".
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

bool UnaskedEnd::Install(QGuiApplication& app, std::string& why) {
    gInstance = this;
    gPreviousHandler = qInstallMessageHandler(MessageHandler);
#if QT_CONFIG(sessionmanager)
    // The session ends: the work is kept now, and the program answers as it will when it is
    // told to end (asking nothing while the session goes).
    connect(&app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (!FEnding)
            FKeep(false);
    });
    connect(&app, &QGuiApplication::saveStateRequest, this, [this](QSessionManager&) {
        if (!FEnding)
            FKeep(false);
    });
#else
    (void)app;
#endif
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    app.installEventFilter(this);
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { SignalArrived(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals) {
        if (::sigaction(sig, &sa, nullptr) != 0) {
            why = std::strerror(errno);
            return false;
        }
    }
    return true;
}

void UnaskedEnd::KeepForEnd() {
    if (FEnding)
        return;
    FEnding = true;
    FKeep(true);
}

void UnaskedEnd::SignalArrived() {
    unsigned char sig = 0;
    while (::read(gPipe[0], &sig, 1) == 1) {
    }
    const char* name = sigabbrev_np(sig);
    EndFromLoop(("SIG" + std::string(name ? name : "?")).c_str());
}

bool UnaskedEnd::eventFilter(QObject* watched, QEvent* event) {
    // The session manager's order to end comes as a quit event, which would close the window
    // and so ask the close question while the session goes.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        EndFromLoop("ｾｯｼｮﾝ管理からの指示");
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void UnaskedEnd::EndFromLoop(const char* why) {
    if (FEnding)
        return;
    FEnding = true;
    std::fprintf(stderr, "QuorixW: %sにより終了します。\n", why);
    const bool mayReturn = FKeep(true);
    // From the event loop the program ends as after a close; inside a dialog or long work
    // nothing more may run (a dialog's answer must not be taken as the user's), so at once.
    if (mayReturn && QThread::currentThread()->loopLevel() <= 1)
        QCoreApplication::exit(0);
    else
        EndNow();
}

} // namespace quorix
