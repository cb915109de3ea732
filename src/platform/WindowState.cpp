#include "platform/WindowState.h"

#include "platform/WindowActivation.h"
#include "platform/sway/SwayIpc.h"

#include <QGuiApplication>
#include <QWidget>

namespace quorix {

std::unique_ptr<WindowStatePort> MakeX11WindowState();  // WindowStateX11.cpp
std::unique_ptr<WindowStatePort> MakeSwayWindowState(); // sway/SwayWindowState.cpp
std::unique_ptr<WindowStatePort> MakeKWinWindowState(); // kwin/KWinWindowState.cpp
bool KWinScriptingAvailable();                          // kwin/KWinWindowState.cpp

namespace {

class PlainWindowState : public WindowStatePort {
public:
    void SetSkipTaskbar(QWidget&, bool skip) override { FSkip = skip; }
    bool SkipTaskbar() const override { return FSkip; }
    // With a token from the request that asked for it, where one came (Wayland).
    void BringToFront(QWidget& window) override {
        ActivateWindow(window, TakePendingActivationToken());
    }

private:
    bool FSkip = false;
};

} // namespace

bool WindowStatePort::InFront() const {
    return QGuiApplication::focusWindow() != nullptr;
}

std::unique_ptr<WindowStatePort> MakePlainWindowState() {
    return std::make_unique<PlainWindowState>();
}

std::unique_ptr<WindowStatePort> MakeWindowState() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (auto x11 = MakeX11WindowState())
            return x11;
    // A native Wayland window in a sway session is focused through sway's IPC.
    if (OnWaylandPlatform() && !SwaySocketPath().empty())
        return MakeSwayWindowState();
    // In a KDE Plasma session, through KWin's scripting interface.
    if (OnWaylandPlatform() && KWinScriptingAvailable())
        return MakeKWinWindowState();
    return MakePlainWindowState();
}

} // namespace quorix
