#pragma once
// KWin (KDE Plasma) gives the focus to a native Wayland window only with an activation token
// from the user's own action; a window brought forward by a pick, the hot key or a second
// start has none. KWin's scripting interface can activate any window, so the program asks it
// through a small script of its own: the script finds this process's window by its process
// id and title, brings it back when minimised and makes it the active window. The title is
// outside text (it names the data file) and goes into the script as a string literal, every
// character that could end or bend it escaped.
#include <string>
#include <string_view>

namespace quorix {

// A JavaScript string literal (double quotes) that reads back as `utf8`.
std::string ScriptStringLiteral(std::string_view utf8);

// The script that activates the window of process `pid` titled `title` (UTF-8), in KWin 5
// (workspace.clientList, activeClient) and KWin 6 (windowList, activeWindow).
std::string KWinActivationScript(long long pid, std::string_view title);

// The script that makes room for that window to grow to a height of `clientHeight` pixels
// (as the program draws it, a decoration of its own included): it moves the window's frame
// up as far as the grown frame (KWin's decoration added) needs to lie within the area a window may take on its screen (KWin's
// MaximizeArea: the screen less the panels), never above that area's top. KWin places a
// native Wayland window; the program cannot. KWin runs a script a moment after it is asked
// to, before or after the window has grown: the same move results either way.
std::string KWinMakeRoomScript(long long pid, std::string_view title, int clientHeight);

} // namespace quorix
