#pragma once
// A top-level window's placement as the eight stored integers: flags, show command, the
// maximised position and the normal (restored) rectangle as outer edges. An outer size is
// the client size plus a frame of 8 x 27 pixels (4 left and right, 23 above, 4 below).
#include "core/settings/IniGT.h"

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

namespace quorix {

class WindowStatePort;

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
// area keeps the current one), kept within the available area of a screen as KeepOnScreen
// does. Showing is the caller's step: the show command stays in `placement`.
void SetWindowNormalRect(QWidget& window, const WindowPlacement& placement);

// Shows the window as the show command says: hidden, normal, minimised or maximised.
void ShowWindowBy(QWidget& window, int showCommand);

// Centres the window on the available area of the screen it is on (or the primary screen),
// kept within that area.
void CentreOnScreen(QWidget& window);

// The available areas of the screens (the screens less panels and docks), in the
// coordinates windows are placed in: Qt's screens, or what a test set.
QList<QRect> ScreenAreas();
// Sets where ScreenAreas comes from; an empty function gives Qt's screens again.
void SetScreenAreaSource(std::function<QList<QRect>()> source);

// Where an outer window rectangle goes so that it lies within one area: unchanged when it
// does already; else in the area it overlaps most (with no overlap, the nearest), moved
// the least distance, and made smaller only where it is larger than that area. Without
// areas it stays.
QRect FitOnScreens(const QRect& outer, const QList<QRect>& areas);

// Gives a top-level window the outer height `outerHeight` within the available area of its
// screen (GrowWithin): moved up where it would reach below the area, its growth cut where
// it is taller than the area. Where the desktop places the window and the toolkit cannot
// (WindowStatePort::MakeRoom), the desktop is asked to. Returns the client height the window
// was given.
int GrowWithinScreen(QWidget& window, int outerHeight, WindowStatePort* desktop = nullptr);

// Moves (and only if it cannot fit, shrinks) a top-level window so that its outer rectangle,
// frame included, lies within the available area of a screen.
void KeepOnScreen(QWidget& window);

} // namespace quorix
