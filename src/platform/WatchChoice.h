#pragma once
// How the clipboard is watched, chosen once at start-up from what the session offers: on a
// Wayland desktop with data-control the program's own compositor connection; without it
// (GNOME) the window goes through Xwayland, where the X11 watch sees every copy; anything
// else cannot watch copies made in other windows, and the user is told so once. On KDE
// Plasma the window goes through Xwayland as well (the clipboard still through
// data-control): KWin brings a native Wayland window forward only with a token from the
// user's own action, an Xwayland one whenever it asks as a pager does. A platform the user
// chose stays.
#include <string>

namespace quorix {

struct WatchSession {
    bool Wayland = false;     // WAYLAND_DISPLAY is set
    bool DataControl = false; // the compositor offers a data-control protocol
    bool XDisplay = false;    // DISPLAY is set (Xwayland on a Wayland desktop)
    std::string QtPlatform;   // QT_QPA_PLATFORM as the user set it; empty when unset
    bool Kde = false;         // KDE Plasma (KWin)
};

struct WatchChoice {
    bool UseWayland = false; // the data-control clipboard; else Qt's clipboard
    bool ForceXcb = false;   // set QT_QPA_PLATFORM=xcb before the application starts
    std::string Warning;     // said once at start-up when copies elsewhere go unseen
};

WatchChoice ChooseWatch(const WatchSession& session);

} // namespace quorix
