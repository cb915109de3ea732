#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace quorix {
namespace {

QString& PendingToken() {
    static QString token;
    return token;
}

} // namespace

bool OnWaylandPlatform() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void ActivateWindow(QWidget& window, const QString& activationToken) {
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    if (!window.isVisible())
        window.show();
    window.raise();
    QWindow* handle = window.windowHandle();
    if (!activationToken.isEmpty() && handle && OnWaylandPlatform()) {
        // Qt's Wayland platform hands this variable's token to xdg-activation with the
        // next activation request of a window, and clears it.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
        handle->requestActivate();
        return;
    }
    window.activateWindow();
}

void SetPendingActivationToken(const QString& token) {
    PendingToken() = token;
}

QString TakePendingActivationToken() {
    QString token;
    token.swap(PendingToken());
    return token;
}

} // namespace quorix
