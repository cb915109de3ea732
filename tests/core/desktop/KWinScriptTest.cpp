// The script that asks KWin to activate the program's window: the title (which names the
// data file) can never end the string literal it goes into or add code to the script.
#include "core/desktop/KWinScript.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(KWinScript, TitlesBecomeLiteralsThatReadBackAsThemselves) {
    struct Case {
        const char* Title;
        const char* Literal;
    } const cases[] = {
        {"QuorixWin - members.dat", R"("QuorixWin - members.dat")"},
        {"確認", "\"確認\""},
        {"a\"b", R"("a\"b")"},
        {R"(c:\x\")", R"("c:\\x\\\"")"},
        {"\"; workspace.activeWindow = null; \"", R"("\"; workspace.activeWindow = null; \"")"},
        {"line\nbreak\r\ttab", R"("line\u000abreak\u000d\u0009tab")"},
        {"sep\xE2\x80\xA8para\xE2\x80\xA9", R"("sep\u2028para\u2029")"},
        // Other characters from the same block pass as they are.
        {"dash\xE2\x80\x94", "\"dash\xE2\x80\x94\""},
        {"", R"("")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Literal, ScriptStringLiteral(c.Title)) << c.Title;
    // A NUL within the title, and DEL.
    EXPECT_EQ(R"("a\u0000b\u007f")", ScriptStringLiteral(std::string_view("a\0b\x7f", 4)));
}

TEST(KWinScript, TheScriptNamesTheProcessAndTheEscapedTitle) {
    const std::string script = KWinActivationScript(4242, "x\"y");
    EXPECT_NE(std::string::npos, script.find("var pid = 4242;"));
    EXPECT_NE(std::string::npos, script.find(R"(var title = "x\"y";)"));
    // KWin 5 and 6 alike.
    for (const char* name : {"windowList", "clientList", "activeWindow", "activeClient"})
        EXPECT_NE(std::string::npos, script.find(name)) << name;
}

TEST(KWinScript, TheRoomScriptNamesTheProcessTitleAndHeight) {
    const std::string script = KWinMakeRoomScript(4242, "x\"y", 472);
    for (const char* part : {"var pid = 4242;", R"(var title = "x\"y";)", "var clientHeight = 472;",
                             "clientArea", "frameGeometry", "windowList", "clientList"})
        EXPECT_NE(std::string::npos, script.find(part)) << part;
}
