#include "core/text/Stamp.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(Stamp, JapaneseShortDateAndLongTime) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 3;
    t.tm_sec = 7;
    EXPECT_EQ(FormatStamp(t), "2026/01/05 9:03:07");
    t.tm_hour = 23;
    EXPECT_EQ(FormatStamp(t), "2026/01/05 23:03:07");
}

TEST(Stamp, TheProgramClockCanBeFixed) {
    std::tm t{};
    t.tm_year = 99;
    t.tm_mday = 1;
    SetCurrentClock(std::make_shared<FixedClock>(t));
    EXPECT_EQ(NowStamp(), "1999/01/01 0:00:00");
    SetCurrentClock(nullptr);
    EXPECT_NE(NowStamp(), "1999/01/01 0:00:00");
}
