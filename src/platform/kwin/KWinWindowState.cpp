// The window state in a KDE Plasma session on Qt's Wayland platform (the user's choice: the
// program otherwise runs through Xwayland there, where KWin raises on request). KWin gives
// the focus to a native Wayland window only with a token from the user's own action, which a
// pick, the portal's hot key or a second start does not bring; a script run through KWin's
// scripting interface activates the window all the same. The script is written to a file
// of this user's own (the runtime folder, 0600), loaded under a name of its own, run, and
// unloaded and removed a moment later (KWin reads the file when it runs it).
#include "core/desktop/KWinScript.h"
#include "platform/WindowActivation.h"
#include "platform/WindowState.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace quorix {
namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");
constexpr int kCallTimeoutMs = 1000;
// Long enough for KWin to have read and run the script.
constexpr int kUnloadAfterMs = 2000;

// The window's height with the decoration Qt draws itself on Wayland (where the compositor
// draws none), which KWin counts as the window's own.
int OwnDecoratedHeight(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins m = handle ? handle->frameMargins() : QMargins();
    return window.height() + m.top() + m.bottom();
}

class KWinWindowState : public QObject, public WindowStatePort {
public:
    void SetSkipTaskbar(QWidget&, bool skip) override { FSkip = skip; }
    bool SkipTaskbar() const override { return FSkip; }

    void BringToFront(QWidget& window) override {
        // The token, where one came, for KWin's own rule; the script in any case.
        ActivateWindow(window, TakePendingActivationToken());
        RunScript(KWinActivationScript(::getpid(), window.window()->windowTitle().toStdString()),
                  "brings the window forward");
    }

    // KWin places a native window: asked to move it up as far as the grown window needs
    // (its height with the decoration Qt draws itself, where Qt draws one). How far the area
    // lets it grow is not told back: the growth asked for is given.
    int MakeRoom(QWidget& window, int growBy) override {
        RunScript(KWinMakeRoomScript(::getpid(), window.window()->windowTitle().toStdString(),
                                     OwnDecoratedHeight(*window.window()) + growBy),
                  "makes room for the window");
        return growBy;
    }

private:
    void RunScript(const std::string& script, const char* what) {
        QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (dir.isEmpty())
            return;
        QTemporaryFile file(dir + QStringLiteral("/quorixw-front-XXXXXX.js"));
        file.setAutoRemove(false);
        if (!file.open() || file.write(script.data(), static_cast<qint64>(script.size())) !=
                                static_cast<qint64>(script.size())) {
            file.remove();
            return;
        }
        file.close();
        const QString path = file.fileName();
        const QString name = QStringLiteral("quorixw-front-%1-%2").arg(::getpid()).arg(++FScripts);

        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage load = QDBusMessage::createMethodCall(
            kService, kScriptingPath, kScriptingInterface, QStringLiteral("loadScript"));
        load << path << name;
        const QDBusReply<int> id = bus.call(load, QDBus::Block, kCallTimeoutMs);
        if (!id.isValid() || id.value() < 0) {
            std::fprintf(stderr, "QuorixW: KWin did not load the script that %s: %s\n", what,
                         qPrintable(id.error().message()));
            QFile::remove(path);
            return;
        }
        // KWin 6 names the script's object under /Scripting, KWin 5 at the root.
        bool ran = false;
        for (const QString& object : {QStringLiteral("/Scripting/Script%1").arg(id.value()),
                                      QStringLiteral("/%1").arg(id.value())}) {
            const QDBusMessage reply =
                bus.call(QDBusMessage::createMethodCall(kService, object, kScriptInterface,
                                                        QStringLiteral("run")),
                         QDBus::Block, kCallTimeoutMs);
            if (reply.type() == QDBusMessage::ReplyMessage) {
                ran = true;
                break;
            }
        }
        if (!ran)
            std::fprintf(stderr, "QuorixW: KWin did not run the script that %s\n", what);
        QTimer::singleShot(kUnloadAfterMs, [name, path] {
            QDBusMessage unload = QDBusMessage::createMethodCall(
                kService, kScriptingPath, kScriptingInterface, QStringLiteral("unloadScript"));
            unload << name;
            QDBusConnection::sessionBus().asyncCall(unload);
            QFile::remove(path);
        });
    }

    bool FSkip = false;
    int FScripts = 0;
};

} // namespace

bool KWinScriptingAvailable() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(kService).value();
}

std::unique_ptr<WindowStatePort> MakeKWinWindowState() {
    return std::make_unique<KWinWindowState>();
}

} // namespace quorix
