// The start-up choice of the clipboard watch for each kind of session.
#include "platform/WatchChoice.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(WatchChoice, FollowsWhatTheSessionOffers) {
    struct Case {
        const char* What;
        WatchSession Session;
        bool UseWayland, ForceXcb, Warns;
    };
    const Case cases[] = {
        {"X11", {false, false, true, ""}, false, false, false},
        {"X11, platform chosen", {false, false, true, "xcb"}, false, false, false},
        {"Wayland with data-control", {true, true, true, ""}, true, false, false},
        {"Wayland with data-control, window on Wayland",
         {true, true, false, "wayland"},
         true,
         false,
         false},
        {"no data-control, Xwayland", {true, false, true, ""}, false, true, false},
        {"no data-control, Xwayland chosen", {true, false, true, "xcb"}, false, false, false},
        {"no data-control, user keeps Wayland", {true, false, true, "wayland"}, false, false, true},
        {"no data-control, no Xwayland", {true, false, false, ""}, false, false, true},
        {"tests without a desktop", {true, false, false, "offscreen"}, false, false, false},
        // KWin raises an Xwayland window when asked, a Wayland one only with a user's token.
        {"KDE Plasma", {true, true, true, "", true}, true, true, false},
        {"KDE Plasma, user keeps Wayland", {true, true, true, "wayland", true}, true, false, false},
        {"KDE Plasma without Xwayland", {true, true, false, "", true}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const WatchChoice choice = ChooseWatch(c.Session);
        EXPECT_EQ(c.UseWayland, choice.UseWayland);
        EXPECT_EQ(c.ForceXcb, choice.ForceXcb);
        EXPECT_EQ(c.Warns, !choice.Warning.empty());
        if (c.Warns) {
            EXPECT_EQ(0u, choice.Warning.rfind("ｸﾘｯﾌﾟﾎﾞｰﾄﾞを監視できません。", 0));
        }
    }
}
