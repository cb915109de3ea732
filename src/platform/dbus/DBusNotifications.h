#pragma once
// Notices through org.freedesktop.Notifications on the session bus: one notice at a time
// (each replaces the last by its id), with a default action. The server's ActivationToken
// signal, sent just before ActionInvoked, carries the token the window needs to take the
// focus on Wayland.
#include "platform/PickNotice.h"

#include <QObject>

namespace quorix {

class DBusNotifications : public QObject, public PickNoticePort {
    Q_OBJECT
public:
    DBusNotifications();
    ~DBusNotifications() override;

    void Show(const QString& summary, const QString& body) override;

private slots:
    void ActivationToken(uint id, const QString& token);
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    uint FShownId = 0; // the server's id of the notice shown last; 0: none
    QString FToken;    // the token given for it
    bool FConnected = false;
    bool FMarkup = true; // until the server says otherwise
};

// A notice of its own (not replaced by the pick notices) through the notification server on
// the session bus: false, and nothing sent, when no server is there.
bool NotifyDesktop(const QString& summary, const QString& body);

} // namespace quorix
