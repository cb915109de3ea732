#include "platform/HotKeyChoice.h"

#include "platform/WindowActivation.h"
#include "platform/dbus/PortalHotKey.h"

#include <QDBusConnection>
#include <QGuiApplication>

namespace quorix {
namespace {

// Under Xwayland the key grabbed on X's root window reaches the program only while an X
// window has the focus: kept for that, and the desktop's own binding is advised.
class XwaylandHotKeyPort : public HotKeyPort {
public:
    explicit XwaylandHotKeyPort(std::unique_ptr<HotKeyPort> x11) : FX11(std::move(x11)) {
        FX11->OnPressed = [this](int id) {
            if (OnPressed)
                OnPressed(id);
        };
    }
    bool Register(int id, unsigned modifiers, unsigned virtualKey) override {
        return FX11->Register(id, modifiers, virtualKey);
    }
    void Unregister(int id) override { FX11->Unregister(id); }
    bool NoGlobalKeys() const override { return true; }

private:
    std::unique_ptr<HotKeyPort> FX11;
};

} // namespace

std::unique_ptr<HotKeyPort> MakeHotKeyPort() {
    const bool waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x11 = MakeX11HotKeyPort();
        if (!waylandSession)
            return x11 ? std::move(x11) : MakeNullHotKeyPort();
        // Xwayland: the portal's shortcuts reach the program from every window.
        auto portal = MakePortalHotKeyPort(QDBusConnection::sessionBus());
        if (!portal->NoGlobalKeys() || !x11)
            return portal;
        return std::make_unique<XwaylandHotKeyPort>(std::move(x11));
    }
    if (OnWaylandPlatform())
        return MakePortalHotKeyPort(QDBusConnection::sessionBus());
    return MakeNullHotKeyPort();
}

} // namespace quorix
