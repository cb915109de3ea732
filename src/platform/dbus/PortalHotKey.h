#pragma once
// The hot key on Wayland: the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts). At start-up the program registers its
// application id with the portal's host registry (where the portal has one), then creates
// a session; one shortcut "show QuorixW" is bound with the configured key as its preferred
// trigger, and bound again when the key changes. The desktop decides the key in the end
// (it may ask the user). A pressed shortcut comes as `Activated`, with an activation token
// where the portal gives one, and is reported under the identifier it was registered with.
//
// Desktops differ: KDE Plasma and GNOME (48 and later) implement the interface, others
// (wlroots desktops such as sway) have no portal for it; there the program says so once
// and the user binds `QuorixW --show` in the desktop's own configuration. GNOME asks the
// user to add the shortcut ("Add Keyboard Shortcuts") and answers BindShortcuts only once
// the user has, with response 2 while listing the bound shortcut; it knows the program only
// by an installed desktop entry (Register fails with "App info not found" otherwise, and
// the session is then refused): a refused session, or an answer that binds nothing, is
// said as a desktop without the interface is.
#include "platform/HotKey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariantMap>

class QDBusArgument;
class QDBusObjectPath;

namespace quorix {

// One shortcut as the portal takes it, (sa{sv}): its id and its properties.
struct PortalShortcut {
    QString Id;
    QVariantMap Properties;
};
QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s);
const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s);

// The application id the portal knows the program by: the desktop entry's name.
inline constexpr char kPortalAppId[] = "org.quorixw.QuorixW";
// The shortcut's id and its description shown by the desktop.
inline constexpr char kPortalShortcutId[] = "show";
inline constexpr char kPortalShortcutText[] = "show QuorixW";

// "CTRL+a", "SHIFT+F1", "CTRL+SHIFT+5": a trigger as the portal's shortcuts are written;
// empty when the key has no name.
QString PortalTrigger(unsigned modifiers, unsigned virtualKey);

class PortalHotKey : public QObject, public HotKeyPort {
    Q_OBJECT
public:
    // Asks `bus` whether a portal offers global shortcuts, and when it does, registers the
    // application id and creates the session.
    explicit PortalHotKey(const QDBusConnection& bus, QObject* parent = nullptr);

    bool Available() const { return FAvailable; }
    // The session the portal created (empty until it answered).
    QString Session() const { return FSession; }

    bool Register(int id, unsigned modifiers, unsigned virtualKey) override;
    void Unregister(int id) override;
    bool NoGlobalKeys() const override { return !FAvailable || FRefused; }

private slots:
    void CreateSessionResponse(uint response, const QVariantMap& results);
    void BindResponse(uint response, const QVariantMap& results);
    void Activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // A call of the shortcuts portal answered by a Response signal to `responseSlot`: the
    // signal is listened to before the call goes, and its token is put into `options`.
    QDBusMessage RequestCall(const QString& method, const char* responseSlot, QVariantMap& options);
    QString NewToken();
    QString RequestPath(const QString& token) const;
    void Bind();
    void CreateSession();
    PortalShortcut Shortcut() const;
    // The desktop gives the program no key: said once through OnNoGlobalKeys.
    void Refused();

    QDBusConnection FBus;
    bool FAvailable = false;
    bool FRefused = false; // the portal refused the session or bound nothing
    QString FSession;
    int FId = -1;     // the identifier of the registered key; -1: none
    QString FTrigger; // its preferred trigger
    bool FBindPending = false;
    bool FCreating = false;  // a CreateSession is on its way
    QString FSessionTrigger; // the trigger the session was created with
    int FTokens = 0;
};

// The portal's form on the session bus when a portal offers global shortcuts, else one that
// registers nothing (NoGlobalKeys).
std::unique_ptr<HotKeyPort> MakePortalHotKeyPort(const QDBusConnection& bus);

} // namespace quorix

Q_DECLARE_METATYPE(quorix::PortalShortcut)
