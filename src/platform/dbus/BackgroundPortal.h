#pragma once
// The desktop portal's Background interface (org.freedesktop.portal.Background), through
// which a sandboxed program asks to be started at login: RequestBackground with "autostart"
// on or off and the command line to run; the answer comes later as the request object's
// Response signal (the portal may ask the user first). A test gives a bus of its own.
#include "core/desktop/LoginStart.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorix {

class BackgroundPortalPort {
public:
    // The answer, and where the request did not reach the portal, why (the bus's error).
    using Done = std::function<void(const BackgroundReply& reply, const QString& error)>;
    virtual ~BackgroundPortalPort() = default;
    // Asks for the start at login on or off; `done` is called once, from the event loop,
    // unless the port goes first.
    virtual void RequestAutostart(bool autostart, const QStringList& commandline, Done done) = 0;
};

// The portal on `bus` (the session bus in the program).
std::unique_ptr<BackgroundPortalPort> MakeBackgroundPortal(const QDBusConnection& bus);

} // namespace quorix
