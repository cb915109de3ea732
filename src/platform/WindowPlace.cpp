#include "platform/WindowPlace.h"

#include "core/desktop/WindowGrowth.h"
#include "platform/WindowState.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace quorix {
namespace {

std::function<QList<QRect>()>& AreaSource() {
    static std::function<QList<QRect>()> source;
    return source;
}

// The window's outer rectangle: the client rectangle with the program's frame around it,
// and with the frame the platform reports where that reaches further.
QRect OuterOf(const QWidget& window) {
    const QRect client = window.geometry();
    const QRect outer(client.x() - kFrameLeft, client.y() - kFrameTop, client.width() + kFrameWidth,
                      client.height() + kFrameHeight);
    return window.isVisible() ? outer.united(window.frameGeometry()) : outer;
}

// Places the client rectangle so that the outer one becomes `outer`.
void SetOuter(QWidget& window, const QRect& from, const QRect& outer) {
    const QRect client = window.geometry();
    window.setGeometry(client.x() + outer.x() - from.x(), client.y() + outer.y() - from.y(),
                       client.width() + outer.width() - from.width(),
                       client.height() + outer.height() - from.height());
}

// How far `r` lies from `area` (0 when they overlap).
long long Distance(const QRect& r, const QRect& area) {
    const long long dx = std::max({0, area.left() - r.right(), r.left() - area.right()});
    const long long dy = std::max({0, area.top() - r.bottom(), r.top() - area.bottom()});
    return dx * dx + dy * dy;
}

// One coordinate of a span of `size` at `pos` moved into [start, start + length).
int Clamp(int pos, int size, int start, int length) {
    if (pos + size > start + length)
        pos = start + length - size;
    return std::max(pos, start);
}

} // namespace

QList<QRect> ScreenAreas() {
    if (AreaSource())
        return AreaSource()();
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas << s->availableGeometry();
    return areas;
}

void SetScreenAreaSource(std::function<QList<QRect>()> source) {
    AreaSource() = std::move(source);
}

namespace {

// The area `outer` overlaps most (with no overlap, the nearest); null when there is none.
QRect AreaOf(const QRect& outer, const QList<QRect>& areas) {
    const QRect* best = nullptr;
    long long bestOverlap = -1;
    long long bestDistance = LLONG_MAX;
    for (const QRect& a : areas) {
        if (a.isEmpty())
            continue;
        const QRect common = a.intersected(outer);
        const long long overlap =
            common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        const long long distance = Distance(outer, a);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            best = &a;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best ? *best : QRect();
}

WinRect ToWin(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

} // namespace

int GrowWithinScreen(QWidget& window, int outerHeight, WindowStatePort* desktop) {
    const QRect outer = OuterOf(window);
    const QRect client = window.geometry();
    const int wanted = outerHeight - kFrameHeight;
    if (desktop && window.isVisible() && wanted > client.height()) {
        const int allowed = desktop->MakeRoom(window, wanted - client.height());
        if (allowed >= 0) {
            const int height = client.height() + allowed;
            window.setMinimumHeight(std::min(window.minimumHeight(), height));
            window.setMaximumHeight(std::max(window.maximumHeight(), height));
            window.resize(client.width(), height);
            return height;
        }
    }
    const int frame = outer.height() - client.height();
    const WinRect grown = GrowWithin(ToWin(outer), outerHeight - kFrameHeight + frame,
                                     ToWin(AreaOf(outer, ScreenAreas())));
    const int height = grown.H - frame;
    window.setMinimumHeight(std::min(window.minimumHeight(), height));
    window.setMaximumHeight(std::max(window.maximumHeight(), height));
    window.setGeometry(client.x(), client.y() + grown.Y - outer.y(), client.width(), height);
    return height;
}

QRect FitOnScreens(const QRect& outer, const QList<QRect>& areas) {
    const QRect* best = nullptr;
    long long bestOverlap = -1;
    long long bestDistance = LLONG_MAX;
    for (const QRect& a : areas) {
        if (a.isEmpty())
            continue;
        if (a.contains(outer))
            return outer;
        const QRect common = a.intersected(outer);
        const long long overlap =
            common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        const long long distance = Distance(outer, a);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            best = &a;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    if (!best)
        return outer;
    const int w = std::min(outer.width(), best->width());
    const int h = std::min(outer.height(), best->height());
    return QRect(Clamp(outer.x(), w, best->x(), best->width()),
                 Clamp(outer.y(), h, best->y(), best->height()), w, h);
}

void KeepOnScreen(QWidget& window) {
    const QRect outer = OuterOf(window);
    const QRect fitted = FitOnScreens(outer, ScreenAreas());
    if (fitted != outer)
        SetOuter(window, outer, fitted);
}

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
    window.setGeometry(p.X + kFrameLeft, p.Y + kFrameTop, w, h);
    KeepOnScreen(window);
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
    const QList<QRect> areas = ScreenAreas();
    QRect avail;
    for (const QRect& a : areas)
        if (screen && a.intersects(screen->geometry()) && avail.isNull())
            avail = a;
    if (avail.isNull() && !areas.isEmpty())
        avail = areas.front();
    if (avail.isNull())
        return;
    const QSize outer(window.width() + kFrameWidth, window.height() + kFrameHeight);
    window.setGeometry(avail.x() + (avail.width() - outer.width()) / 2 + kFrameLeft,
                       avail.y() + (avail.height() - outer.height()) / 2 + kFrameTop,
                       window.width(), window.height());
    KeepOnScreen(window);
}

} // namespace quorix
