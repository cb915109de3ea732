#include "platform/WindowState.h"

#include <QGuiApplication>
#include <QWidget>

namespace quorix {

std::unique_ptr<WindowStatePort> MakeX11WindowState(); // WindowStateX11.cpp

namespace {

class PlainWindowState : public WindowStatePort {
public:
    void SetSkipTaskbar(QWidget&, bool skip) override { FSkip = skip; }
    bool SkipTaskbar() const override { return FSkip; }
    void BringToFront(QWidget& window) override {
        window.raise();
        window.activateWindow();
    }

private:
    bool FSkip = false;
};

} // namespace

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
