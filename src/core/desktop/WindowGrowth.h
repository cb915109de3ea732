#pragma once
// Where a window goes when it grows taller: it keeps its place while the taller window
// still fits in the screen's available area below its top, moves up as far as needed when
// it does not, and, taller than the area itself, sits at the area's top with its growth cut
// to the area's height. All in the coordinates windows are placed in (device-independent
// pixels at any scale); rectangles are outer ones, frame included.
namespace quorix {

struct WinRect {
    int X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const WinRect&) const = default;
};

// `outer` grown (or shrunk) to `height` within `area`. An empty area (not known) leaves the
// top where it is and the height as asked. Only the height and the top change.
WinRect GrowWithin(const WinRect& outer, int height, const WinRect& area);

} // namespace quorix
