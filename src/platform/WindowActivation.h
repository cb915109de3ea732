#pragma once
// Bringing a window to the front on behalf of the user: from the tray or the task bar, for
// a second start of the program, for the desktop's hot key. On Wayland a compositor gives
// the focus only to a request that carries an activation token (xdg-activation) from the
// event the user caused: the token a second start received in XDG_ACTIVATION_TOKEN, or the
// one the desktop portal passes with a pressed shortcut. Without a token the window is
// still raised and asked for the focus; the compositor may then only mark it urgent.
#include <QString>

class QWidget;

namespace quorix {

// True when the program runs as a Wayland client.
bool OnWaylandPlatform();

// Shows the window (un-minimised, keeping it maximised when it was), raises it and asks
// for the focus. With a token on Wayland, the token goes with the request.
void ActivateWindow(QWidget& window, const QString& activationToken = {});

// A token for the next activation, kept until ActivateWindow's caller takes it: a request
// that arrives while the window is still being restored hands the token over here.
void SetPendingActivationToken(const QString& token);
// The pending token (empty when none), cleared by taking it.
QString TakePendingActivationToken();

} // namespace quorix
