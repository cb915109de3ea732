// A window that grows taller stays within the screen's available area: kept in place while
// it fits, moved up when it would reach below the area, cut to the area's height when taller.
#include "core/desktop/WindowGrowth.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace quorix;

namespace quorix {
void PrintTo(const WinRect& r, std::ostream* os) {
    *os << r.X << "," << r.Y << " " << r.W << "x" << r.H;
}
} // namespace quorix

TEST(WindowGrowth, TheGrownWindowStaysWithinTheAvailableArea) {
    // The main window grows from 330 to 499 outer pixels when its result panel opens. At
    // scale 1 a 1280 x 1024 screen with a 24-pixel panel at the bottom gives 1280 x 1000; at
    // scale 2 the same screen is 640 x 512 device-independent pixels, and 640 x 500 of it
    // available (a 12-pixel panel); a 1024 x 768 screen at scale 2 leaves 512 x 372.
    const WinRect scale1{0, 0, 1280, 1000};
    const WinRect scale2{0, 0, 640, 500};
    const WinRect small2{0, 12, 512, 372};
    struct Case {
        const char* What;
        WinRect Outer;
        int Height;
        WinRect Area;
        WinRect Want;
    } cases[] = {
        {"scale 1, high on the screen: stays",
         {100, 200, 391, 330},
         499,
         scale1,
         {100, 200, 391, 499}},
        {"scale 1, just fits", {100, 501, 391, 330}, 499, scale1, {100, 501, 391, 499}},
        {"scale 1, low: moved up", {100, 600, 391, 330}, 499, scale1, {100, 501, 391, 499}},
        {"scale 1, at the bottom: moved up",
         {100, 670, 391, 330},
         499,
         scale1,
         {100, 501, 391, 499}},
        {"scale 1, shrinking keeps the top",
         {100, 600, 391, 499},
         330,
         scale1,
         {100, 600, 391, 330}},
        {"scale 2, high: stays", {10, 0, 391, 330}, 499, scale2, {10, 0, 391, 499}},
        {"scale 2, low: moved up", {10, 150, 391, 330}, 499, scale2, {10, 1, 391, 499}},
        {"scale 2, small screen: at the top, cut",
         {10, 200, 391, 330},
         499,
         small2,
         {10, 12, 391, 372}},
        {"scale 2, small screen, shrinking", {10, 12, 391, 372}, 330, small2, {10, 12, 391, 330}},
        {"above the area: moved down into it", {10, -40, 391, 330}, 499, scale1, {10, 0, 391, 499}},
        {"an area not known: as asked", {10, 900, 391, 330}, 499, WinRect{}, {10, 900, 391, 499}},
        {"an area beside the origin",
         {1300, 900, 391, 330},
         499,
         {1280, 100, 1024, 700},
         {1300, 301, 391, 499}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrowWithin(c.Outer, c.Height, c.Area), c.Want) << c.What;
}
