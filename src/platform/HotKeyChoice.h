#pragma once
// Which global hot key a session gets, chosen at start-up from what it offers, as the
// clipboard's watch is (WatchChoice): the X11 grab on the xcb platform of an X session; on
// Wayland (Xwayland included) the desktop portal's global shortcuts (dbus/PortalHotKey.h),
// or, where no portal offers them, the X11 grab under Xwayland and one that registers
// nothing on a Wayland platform, both with NoGlobalKeys; else the one that registers nothing.
#include "platform/HotKey.h"

#include <memory>

namespace quorix {

std::unique_ptr<HotKeyPort> MakeHotKeyPort();

} // namespace quorix
