#include "core/desktop/WindowGrowth.h"

#include <algorithm>

namespace quorix {

WinRect GrowWithin(const WinRect& outer, int height, const WinRect& area) {
    WinRect r = outer;
    r.H = height;
    if (area.W <= 0 || area.H <= 0)
        return r;
    r.H = std::min(height, area.H);
    const int bottom = area.Y + area.H;
    if (r.Y + r.H > bottom)
        r.Y = bottom - r.H;
    r.Y = std::max(r.Y, area.Y);
    return r;
}

} // namespace quorix
