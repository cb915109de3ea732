#include "platform/dbus/PortalHotKey.h"

#include "platform/WindowActivation.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

#include <cstdio>
#include <utility>

namespace quorix {

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s) {
    arg.beginStructure();
    arg << s.Id << s.Properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s) {
    arg.beginStructure();
    arg >> s.Id >> s.Properties;
    arg.endStructure();
    return arg;
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// A portal answers within this time or not at all for our purposes.
constexpr int kCallTimeoutMs = 3000;

class NoPortalHotKey : public HotKeyPort {
public:
    bool Register(int, unsigned, unsigned) override { return false; }
    void Unregister(int) override {}
    bool NoGlobalKeys() const override { return true; }
};

// The session handle of a CreateSession answer: a text in the interface's first version,
// an object path in some portals.
QString SessionOf(const QVariantMap& results) {
    const QVariant v = results.value(QStringLiteral("session_handle"));
    if (v.canConvert<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    return v.toString();
}

} // namespace

QString PortalTrigger(unsigned modifiers, unsigned virtualKey) {
    const std::string key = KeyNameOfVirtualKey(virtualKey);
    if (key.empty())
        return {};
    QString trigger;
    if (modifiers & kModControl)
        trigger += QStringLiteral("CTRL+");
    if (modifiers & kModShift)
        trigger += QStringLiteral("SHIFT+");
    return trigger + QString::fromStdString(key);
}

PortalHotKey::PortalHotKey(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), FBus(bus) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    if (!FBus.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kShortcuts << QStringLiteral("version");
    const QDBusMessage version = FBus.call(get, QDBus::Block, kCallTimeoutMs);
    if (version.type() != QDBusMessage::ReplyMessage)
        return;
    FAvailable = true;

    // The application id first, where the portal has a host registry (older ones have
    // none and derive the id themselves; their refusal is no failure).
    QDBusMessage reg =
        QDBusMessage::createMethodCall(kService, kPath, kRegistry, QStringLiteral("Register"));
    reg << QString::fromLatin1(kPortalAppId) << QVariantMap();
    FBus.call(reg, QDBus::Block, kCallTimeoutMs);

    FBus.connect(kService, kPath, kShortcuts, QStringLiteral("Activated"), this,
                 SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // The session is created with the first key registered: it goes with the session.
}

PortalShortcut PortalHotKey::Shortcut() const {
    PortalShortcut s;
    s.Id = QString::fromLatin1(kPortalShortcutId);
    s.Properties.insert(QStringLiteral("description"), QString::fromUtf8(kPortalShortcutText));
    s.Properties.insert(QStringLiteral("preferred_trigger"), FTrigger);
    return s;
}

void PortalHotKey::CreateSession() {
    // The shortcut goes with the session as well as with BindShortcuts: KDE's portal (5.27
    // up to 6.0) binds only the shortcuts given when the session is created, and answers
    // BindShortcuts with an empty list.
    FCreating = true;
    FSessionTrigger = FTrigger;
    QVariantMap options;
    QDBusMessage create = RequestCall(QStringLiteral("CreateSession"),
                                      SLOT(CreateSessionResponse(uint, QVariantMap)), options);
    options.insert(QStringLiteral("session_handle_token"), NewToken());
    options.insert(QStringLiteral("shortcuts"),
                   QVariant::fromValue(QList<PortalShortcut>{Shortcut()}));
    create << options;
    FBus.asyncCall(create, kCallTimeoutMs);
}

QDBusMessage PortalHotKey::RequestCall(const QString& method, const char* responseSlot,
                                       QVariantMap& options) {
    const QString token = NewToken();
    // Listening before asking: the answer may come before the call returns.
    FBus.connect(kService, RequestPath(token), kRequest, QStringLiteral("Response"), this,
                 responseSlot);
    options.insert(QStringLiteral("handle_token"), token);
    return QDBusMessage::createMethodCall(kService, kPath, kShortcuts, method);
}

QString PortalHotKey::NewToken() {
    return QStringLiteral("quorixw%1").arg(++FTokens);
}

QString PortalHotKey::RequestPath(const QString& token) const {
    QString sender = FBus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalHotKey::Refused() {
    if (FRefused)
        return;
    FRefused = true;
    FBindPending = false;
    if (OnNoGlobalKeys)
        OnNoGlobalKeys();
}

void PortalHotKey::CreateSessionResponse(uint response, const QVariantMap& results) {
    FCreating = false;
    if (response == 1)
        return; // the user said no: no hot key, as when a desktop refuses a key
    FSession = SessionOf(results);
    if (response != 0 || FSession.isEmpty()) {
        FSession.clear();
        Refused(); // GNOME, for a program it has no desktop entry of
        return;
    }
    if (FBindPending)
        Bind();
}

bool PortalHotKey::Register(int id, unsigned modifiers, unsigned virtualKey) {
    if (!FAvailable || FRefused)
        return false;
    const QString trigger = PortalTrigger(modifiers, virtualKey);
    if (trigger.isEmpty()) {
        FId = -1;
        return false;
    }
    FId = id;
    FTrigger = trigger;
    FBindPending = true;
    if (!FSession.isEmpty())
        Bind();
    else if (!FCreating)
        CreateSession();
    return true;
}

void PortalHotKey::Bind() {
    FBindPending = false;
    const PortalShortcut s = Shortcut();
    QVariantMap options;
    QDBusMessage bind = RequestCall(QStringLiteral("BindShortcuts"),
                                    SLOT(BindResponse(uint, QVariantMap)), options);
    bind << QVariant::fromValue(QDBusObjectPath(FSession))
         << QVariant::fromValue(QList<PortalShortcut>{s}) << QString() << options;
    FBus.asyncCall(bind, kCallTimeoutMs);
}

void PortalHotKey::BindResponse(uint response, const QVariantMap& results) {
    // What the desktop finally bound is its own affair (it may ask the user); a binding the
    // user declined (response 1) leaves the program without a hot key and nothing is said,
    // as for a key another program holds on X11. GNOME answers a binding the user added
    // with response 2 and the bound shortcut listed; the same response with nothing bound
    // means the desktop will give the program no key.
    // KDE's portal answers with an empty list and binds nothing: a key other than the one
    // the session was created with needs a session of its own.
    if (response == 1)
        return;
    const QVariant bound = results.value(QStringLiteral("shortcuts"));
    const bool none =
        !bound.isValid() ||
        (bound.canConvert<QDBusArgument>()
             ? qdbus_cast<QList<PortalShortcut>>(bound.value<QDBusArgument>()).isEmpty()
             : bound.value<QList<PortalShortcut>>().isEmpty());
    if (response != 0) {
        if (none)
            Refused();
        return;
    }
    if (!results.contains(QStringLiteral("shortcuts")))
        return;
    if (!none || FTrigger == FSessionTrigger || FCreating)
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(
        kService, FSession, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close"));
    FBus.asyncCall(close, kCallTimeoutMs);
    FSession.clear();
    CreateSession();
}

void PortalHotKey::Unregister(int id) {
    // The portal has no unbinding: the shortcut stays with the desktop, and its presses are
    // no longer reported.
    if (id == FId)
        FId = -1;
}

void PortalHotKey::Activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong,
                             const QVariantMap& options) {
    if (session.path() != FSession || shortcut != QLatin1String(kPortalShortcutId) || FId < 0) {
        static const bool trace = qEnvironmentVariableIsSet("QUORIX_TRACE_PICK");
        if (trace)
            std::fprintf(stderr, "QuorixW: a press of %s in %s passed over (session %s, key %d)\n",
                         qPrintable(shortcut), qPrintable(session.path()), qPrintable(FSession),
                         FId);
        return;
    }
    // The token lets a Wayland compositor give the window the focus.
    SetPendingActivationToken(options.value(QStringLiteral("activation_token")).toString());
    if (OnPressed)
        OnPressed(FId);
}

std::unique_ptr<HotKeyPort> MakePortalHotKeyPort(const QDBusConnection& bus) {
    auto portal = std::make_unique<PortalHotKey>(bus);
    if (portal->Available())
        return portal;
    return std::make_unique<NoPortalHotKey>();
}

} // namespace quorix
