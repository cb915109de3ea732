// The window state through EWMH on the X server the program is connected to.
#include "platform/WindowActivation.h"
#include "platform/WindowState.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <vector>

namespace quorix {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = r->atom;
    std::free(r);
    return atom;
}

// A time stamp of the X server's, as the event of a user's action carries one: window
// managers take an activation request with time 0 for a buggy client's (mutter says so at
// every request). Read on a connection of its own, from the notice of a property change on
// a window of its own, so that Qt's event handling is not disturbed; 0 when it cannot be had.
class ServerClock {
public:
    ~ServerClock() {
        if (FConn)
            xcb_disconnect(FConn);
    }

    xcb_timestamp_t Now() {
        if (!Open())
            return XCB_CURRENT_TIME;
        xcb_change_property(FConn, XCB_PROP_MODE_APPEND, FWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                            8, 0, "");
        xcb_flush(FConn);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        for (;;) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(FConn)) {
                const bool property = (ev->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
                const xcb_timestamp_t time =
                    property ? reinterpret_cast<xcb_property_notify_event_t*>(ev)->time : 0;
                std::free(ev);
                if (property)
                    return time;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(FConn))
                return XCB_CURRENT_TIME;
            pollfd p{xcb_get_file_descriptor(FConn), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        }
    }

private:
    bool Open() {
        if (FConn)
            return !xcb_connection_has_error(FConn);
        FConn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(FConn))
            return false;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data;
        FWindow = xcb_generate_id(FConn);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(FConn, 0, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        return true;
    }

    xcb_connection_t* FConn = nullptr;
    xcb_window_t FWindow = 0;
};

class X11WindowState : public WindowStatePort {
public:
    explicit X11WindowState(xcb_connection_t* c) : FConn(c) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        FState = Atom(c, "_NET_WM_STATE");
        FSkipTaskbar = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
        FActive = Atom(c, "_NET_ACTIVE_WINDOW");
        FCurrentDesktop = Atom(c, "_NET_CURRENT_DESKTOP");
        FWmDesktop = Atom(c, "_NET_WM_DESKTOP");
    }

    void SetSkipTaskbar(QWidget& window, bool skip) override {
        FSkip = skip;
        const auto w = static_cast<xcb_window_t>(window.winId());
        // A window the window manager does not manage (never shown, or hidden) takes the
        // property as it stands when it is mapped; a managed one is asked through the root.
        std::vector<xcb_atom_t> atoms = States(w);
        std::erase(atoms, FSkipTaskbar);
        if (skip)
            atoms.push_back(FSkipTaskbar);
        xcb_change_property(FConn, XCB_PROP_MODE_REPLACE, w, FState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
        if (window.isVisible())
            SendToRoot(w, FState, {skip ? 1u : 0u, FSkipTaskbar, 0, 1, 0});
        xcb_flush(FConn);
    }

    bool SkipTaskbar() const override { return FSkip; }

    void BringToFront(QWidget& window) override {
        // X11 has no use for a Wayland activation token.
        TakePendingActivationToken();
        window.raise();
        const auto w = static_cast<xcb_window_t>(window.winId());
        // A window left on another desktop comes to the one the user works on (where the copy
        // or the key was made): window managers only mark it as demanding attention there.
        const std::optional<uint32_t> current = Cardinal(FRoot, FCurrentDesktop);
        const std::optional<uint32_t> its = Cardinal(w, FWmDesktop);
        if (current && its && *its != kAllDesktops && *its != *current)
            SendToRoot(w, FWmDesktop, {*current, 2, 0, 0, 0});
        // Asked as a pager would: window managers grant that without weighing focus
        // stealing, which is what a hot key pressed by the user means.
        SendToRoot(w, FActive, {2, FClock.Now(), 0, 0, 0});
        xcb_flush(FConn);
    }

    // As the window manager sees it (_NET_ACTIVE_WINDOW): the X focus alone may sit in a
    // window of ours that the desktop does not show as active (Xwayland under a Wayland
    // compositor that kept the focus elsewhere).
    bool InFront() const override {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, FRoot, FActive, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (!r)
            return WindowStatePort::InFront();
        const bool known =
            r->format == 32 && r->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(r) == 4;
        const xcb_window_t active =
            known ? *static_cast<const xcb_window_t*>(xcb_get_property_value(r)) : 0;
        std::free(r);
        if (!known)
            return WindowStatePort::InFront(); // a window manager that does not say
        if (active == XCB_WINDOW_NONE)
            return false;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle() && w->isVisible() && static_cast<xcb_window_t>(w->winId()) == active)
                return true;
        return false;
    }

private:
    // _NET_WM_DESKTOP's value for a window on every desktop.
    static constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

    std::optional<uint32_t> Cardinal(xcb_window_t w, xcb_atom_t property) const {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, w, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (!r)
            return std::nullopt;
        std::optional<uint32_t> out;
        if (r->format == 32 && r->type == XCB_ATOM_CARDINAL &&
            xcb_get_property_value_length(r) == 4)
            out = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        std::free(r);
        return out;
    }

    std::vector<xcb_atom_t> States(xcb_window_t w) {
        std::vector<xcb_atom_t> out;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            FConn, xcb_get_property(FConn, 0, w, FState, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (!r)
            return out;
        if (r->format == 32 && r->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            out.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }

    void SendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = type;
        int i = 0;
        for (uint32_t d : data)
            ev.data.data32[i++] = d;
        xcb_send_event(FConn, 0, FRoot,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }

    xcb_connection_t* FConn;
    xcb_window_t FRoot = 0;
    xcb_atom_t FState = 0, FSkipTaskbar = 0, FActive = 0, FCurrentDesktop = 0, FWmDesktop = 0;
    bool FSkip = false;
    ServerClock FClock;
};

} // namespace

std::unique_ptr<WindowStatePort> MakeX11WindowState() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11WindowState>(x11->connection());
}

} // namespace quorix
