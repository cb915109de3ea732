#include "platform/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quorix {

WindowPlacement GetWindowPlacement(const QWidget& window) {
    WindowPlacement p;
    const Qt::WindowStates state = window.windowState();
    QRect r = window.geometry();
    if (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
        const QRect normal = window.normalGeometry();
        if (normal.isValid())
            r = normal;
    }
    if (!window.isVisible())
        p.Show = kShowHide;
    else if (state & Qt::WindowMinimized)
        p.Show = kShowMinimized;
    else if (state & Qt::WindowMaximized)
        p.Show = kShowMaximized;
    else
        p.Show = kShowNormal;
    p.Flags =
        (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? kRestoreToMaximized : 0;
    if (state & Qt::WindowMaximized) {
        const QRect frame = window.frameGeometry();
        p.MaxX = frame.x();
        p.MaxY = frame.y();
    }
    p.X = r.x() - kFrameLeft;
    p.Y = r.y() - kFrameTop;
    p.XSize = p.X + r.width() + kFrameWidth;
    p.YSize = p.Y + r.height() + kFrameHeight;
    return p;
}

void SetWindowNormalRect(QWidget& window, const WindowPlacement& p) {
    const int w = p.XSize - p.X - kFrameWidth;
    const int h = p.YSize - p.Y - kFrameHeight;
    if (w <= 0 || h <= 0)
        return;
    const QRect client(p.X + kFrameLeft, p.Y + kFrameTop, w, h);
    bool seen = false;
    for (const QScreen* s : QGuiApplication::screens())
        seen = seen || s->geometry().intersects(client);
    if (!seen)
        return;
    window.setGeometry(client);
}

void ShowWindowBy(QWidget& window, int showCommand) {
    switch (showCommand) {
    case kShowHide:
        window.hide();
        break;
    case kShowMinimized:
        window.showMinimized();
        break;
    case kShowMaximized:
        window.showMaximized();
        break;
    default:
        window.showNormal();
        break;
    }
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QSize outer(window.width() + kFrameWidth, window.height() + kFrameHeight);
    window.setGeometry(avail.x() + (avail.width() - outer.width()) / 2 + kFrameLeft,
                       avail.y() + (avail.height() - outer.height()) / 2 + kFrameTop,
                       window.width(), window.height());
}

} // namespace quorix
