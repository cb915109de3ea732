#pragma once
// What the window manager knows of the main window beyond Qt's own calls: whether it has a
// task-bar entry, and bringing it to the front on behalf of the user (a hot key pressed
// while another program is active). The X11 form speaks EWMH; the other one (offscreen,
// other platforms) remembers the wish and uses Qt's raise and activate.
#include <memory>

class QWidget;

namespace quorix {

class WindowStatePort {
public:
    virtual ~WindowStatePort() = default;
    // Adds or removes the window's task-bar entry (EWMH skip-taskbar), mapped or not.
    virtual void SetSkipTaskbar(QWidget& window, bool skip) = 0;
    // What was last asked for the window.
    virtual bool SkipTaskbar() const = 0;
    // Raises the window and gives it the focus, as a task bar or pager would ask.
    virtual void BringToFront(QWidget& window) = 0;
    // A window of the program is the active one: asked a moment after BringToFront, it tells
    // whether the desktop let the program come forward.
    virtual bool InFront() const;
    // Minimises the window where the desktop does nothing with the toolkit's own request;
    // false when the toolkit's request is the way (the caller then makes it).
    virtual bool Minimise(QWidget& /*window*/) { return false; }
    // Makes room for the window to grow taller by `growBy` pixels where the toolkit cannot
    // place it (a native Wayland window knows no position of its own): the desktop moves it
    // up as far as the grown window needs to lie within the usable area of its screen.
    // Returns the growth that area allows (`growBy`, or less where the area is lower than
    // the grown window); -1 where the toolkit's own placement serves.
    virtual int MakeRoom(QWidget& /*window*/, int /*growBy*/) { return -1; }
};

// The X11 form on the xcb platform; for a native Wayland window, sway's in a sway session
// (sway/SwayWindowState.cpp, its IPC) and KWin's where KWin is on the session bus
// (kwin/KWinWindowState.cpp, its scripting interface); else the plain one.
std::unique_ptr<WindowStatePort> MakeWindowState();
std::unique_ptr<WindowStatePort> MakePlainWindowState();

} // namespace quorix
