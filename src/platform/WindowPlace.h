#pragma once
// A top-level window's placement as the eight stored integers: flags, show command, the
// maximised position and the normal (restored) rectangle as outer edges. An outer size is
// the client size plus a frame of 8 x 27 pixels (4 left and right, 23 above, 4 below).
#include "core/settings/IniGT.h"

class QWidget;

namespace quorix {

inline constexpr int kFrameLeft = 4;
inline constexpr int kFrameTop = 23;
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 27;

// Show commands.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
// Flag: a minimised window returns to the maximised state.
inline constexpr int kRestoreToMaximized = 2;

WindowPlacement GetWindowPlacement(const QWidget& window);

// Moves and sizes the window to the normal rectangle of `placement` (a rectangle without
// area, or one that no screen shows, keeps the current one). Showing is the caller's step:
// the show command stays in `placement`.
void SetWindowNormalRect(QWidget& window, const WindowPlacement& placement);

// Shows the window as the show command says: hidden, normal, minimised or maximised.
void ShowWindowBy(QWidget& window, int showCommand);

// Centres the window on the screen it is on (or the primary screen).
void CentreOnScreen(QWidget& window);

} // namespace quorix
