#include "platform/dbus/BackgroundPortal.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace quorix {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kBackground = QStringLiteral("org.freedesktop.portal.Background");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

} // namespace

// One request: its Response, listened for on the request object's path before the call is
// made (the portal may answer before the call's own reply arrives).
class BackgroundRequest : public QObject {
    Q_OBJECT
public:
    BackgroundRequest(const QDBusConnection& bus, BackgroundPortalPort::Done done, QObject* parent)
        : QObject(parent), FBus(bus), FDone(std::move(done)) {}

    void Listen(const QString& path) {
        if (!FDone || path == FPath)
            return;
        if (!FPath.isEmpty())
            FBus.disconnect(kService, FPath, kRequest, QStringLiteral("Response"), this,
                            SLOT(Response(uint, QVariantMap)));
        FPath = path;
        FBus.connect(kService, FPath, kRequest, QStringLiteral("Response"), this,
                     SLOT(Response(uint, QVariantMap)));
    }

    void Fail(const QString& error) { Finish(BackgroundReply{}, error); }

public slots:
    void Response(uint response, const QVariantMap& results) {
        BackgroundReply reply;
        reply.Response = response;
        const auto it = results.find(QStringLiteral("autostart"));
        reply.HasAutostart = it != results.end();
        reply.Autostart = reply.HasAutostart && it->toBool();
        Finish(reply, {});
    }

private:
    void Finish(const BackgroundReply& reply, const QString& error) {
        if (!FDone)
            return;
        auto done = std::move(FDone);
        FDone = nullptr;
        FBus.disconnect(kService, FPath, kRequest, QStringLiteral("Response"), this,
                        SLOT(Response(uint, QVariantMap)));
        deleteLater();
        done(reply, error);
    }

    QDBusConnection FBus;
    BackgroundPortalPort::Done FDone;
    QString FPath;
};

namespace {

class DBusBackgroundPortal : public QObject, public BackgroundPortalPort {
public:
    explicit DBusBackgroundPortal(const QDBusConnection& bus) : FBus(bus) {}

    void RequestAutostart(bool autostart, const QStringList& commandline, Done done) override {
        auto* request = new BackgroundRequest(FBus, std::move(done), this);
        const QString token = QStringLiteral("quorixw%1").arg(++FRequests);
        // The request object's path as the portal makes it from the caller's unique name.
        QString sender = FBus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        request->Listen(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kBackground,
                                                           QStringLiteral("RequestBackground"));
        QVariantMap options;
        options.insert(QStringLiteral("handle_token"), token);
        options.insert(QStringLiteral("autostart"), autostart);
        options.insert(QStringLiteral("commandline"), commandline);
        options.insert(QStringLiteral("dbus-activatable"), false);
        call << QString() << options;
        auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), request);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, request,
                         [request](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             const QDBusPendingReply<QDBusObjectPath> reply = *w;
                             if (reply.isError())
                                 request->Fail(reply.error().message());
                             else // an older portal's own path
                                 request->Listen(reply.value().path());
                         });
    }

private:
    QDBusConnection FBus;
    int FRequests = 0;
};

} // namespace

std::unique_ptr<BackgroundPortalPort> MakeBackgroundPortal(const QDBusConnection& bus) {
    return std::make_unique<DBusBackgroundPortal>(bus);
}

} // namespace quorix

#include "BackgroundPortal.moc"
