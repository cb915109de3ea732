#include "platform/WindowState.h"

#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

namespace quorix {

std::unique_ptr<WindowStatePort> MakeX11WindowState(); // WindowStateX11.cpp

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
    return MakePlainWindowState();
}

} // namespace quorix
