// Starting at login through the desktop portal: what each answer leaves.
#include "core/desktop/LoginStart.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(LoginStart, ThePortalsAnswerDecidesTheState) {
    struct Case {
        const char* What;
        bool Wanted, Before;
        BackgroundReply Reply;
        LoginStartOutcome Want;
    } cases[] = {
        {"granted on", true, false, {0, true, true}, {true, false}},
        {"granted off", false, true, {0, true, false}, {false, false}},
        {"refused on: the user said no", true, false, {0, true, false}, {false, true}},
        {"off not carried out", false, true, {0, true, true}, {true, true}},
        {"granted without a result", true, false, {0, false, false}, {true, false}},
        {"cancelled keeps what was", true, false, {1, true, true}, {false, true}},
        {"cancelled off keeps on", false, true, {1, false, false}, {true, true}},
        {"ended otherwise", true, false, {2, false, false}, {false, true}},
        {"an unknown code", true, true, {7, true, false}, {true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginStartAfterPortal(c.Wanted, c.Before, c.Reply), c.Want) << c.What;
}

TEST(LoginStart, TheCommandIsTheProgramFile) {
    EXPECT_EQ(PortalAutostartCommand("/app/bin/QuorixW"),
              std::vector<std::string>{"/app/bin/QuorixW"});
}
