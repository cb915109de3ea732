#include "platform/dbus/DBusNotifications.h"

#include "platform/WindowActivation.h"
#include "platform/wayland/ActivationToken.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QVariantMap>

namespace quorix {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");

} // namespace

DBusNotifications::DBusNotifications() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    FConnected = true;
    // Whether the server reads markup in the body (most do): then a handle's "<" or "&" is
    // escaped, so that it is shown as it stands.
    auto* caps = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                     QStringLiteral("GetCapabilities"))),
        this);
    connect(caps, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        if (!reply.isError())
            FMarkup = reply.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActivationToken"), this,
                SLOT(ActivationToken(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(ActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(NotificationClosed(uint, uint)));
}

DBusNotifications::~DBusNotifications() = default;

void DBusNotifications::Show(const QString& summary, const QString& body) {
    if (!FConnected)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName().isEmpty()
                                                      ? QStringLiteral("quorixw")
                                                      : QGuiApplication::desktopFileName());
    hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
    const QString plainBody = FMarkup ? body.toHtmlEscaped() : body;
    call << QStringLiteral("QuorixW") << FShownId << QStringLiteral("quorixw") << summary
         << plainBody << QStringList{kDefaultAction, QStringLiteral("表示")} << hints << int(-1);
    FToken.clear();
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        // No server: the pick is still in the window, nothing else to do.
        if (!reply.isError())
            FShownId = reply.value();
        w->deleteLater();
    });
}

void DBusNotifications::ActivationToken(uint id, const QString& token) {
    if (id != 0 && id == FShownId)
        FToken = token;
}

void DBusNotifications::ActionInvoked(uint id, const QString& action) {
    if (id == 0 || id != FShownId || action != kDefaultAction)
        return;
    QString token = FToken;
    FToken.clear();
    // A server activated without an input event behind it (a command, a key binding) gives
    // no token: a window of Qt's Wayland platform then asks the compositor for one itself.
    if (token.isEmpty() && OnWaylandPlatform())
        token = QString::fromStdString(RequestActivationToken());
    // Done with once used, whether or not the server closes it itself.
    QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                       QStringLiteral("CloseNotification"))
        << id);
    FShownId = 0;
    if (OnActivated)
        OnActivated(token);
}

void DBusNotifications::NotificationClosed(uint id, uint) {
    if (id == FShownId) {
        FShownId = 0;
        FToken.clear();
    }
}

bool NotifyDesktop(const QString& summary, const QString& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kService).value())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName().isEmpty()
                                                      ? QStringLiteral("quorixw")
                                                      : QGuiApplication::desktopFileName());
    // The program's own texts, without markup; line breaks as the servers take them.
    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    call << QStringLiteral("QuorixW") << uint(0) << QStringLiteral("quorixw") << summary << text
         << QStringList() << hints << int(0);
    bus.asyncCall(call);
    return true;
}

std::unique_ptr<PickNoticePort> MakePickNotice() {
    // A Wayland session, whichever Qt platform the window uses (Xwayland included).
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland"))
        return nullptr;
    return std::make_unique<DBusNotifications>();
}

} // namespace quorix
