// The desktop the program finds itself on, the advice where it has no global hot key, the
// once-per-folder memory of notices, and the empty data file of a first start.
#include "core/desktop/DesktopKind.h"
#include "core/desktop/NoticeMemory.h"
#include "core/settings/StartFile.h"
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorix;
using quorix::test::TempDir;

TEST(Desktop, KnownByTheCurrentDesktopOrSwaysSocket) {
    struct Case {
        const char* Current;
        bool Sway;
        DesktopKind Want;
    } cases[] = {
        {"GNOME", false, DesktopKind::Gnome},
        {"ubuntu:GNOME", false, DesktopKind::Gnome},
        {"gnome-classic:GNOME", false, DesktopKind::Gnome},
        {"KDE", false, DesktopKind::Kde},
        {"sway", false, DesktopKind::Sway},
        {"", true, DesktopKind::Sway},
        {"XFCE", true, DesktopKind::Sway}, // sway's socket: sway's binding
        {"XFCE", false, DesktopKind::Other},
        {"", false, DesktopKind::Other},
        {":", false, DesktopKind::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopOf(c.Current, c.Sway), c.Want) << c.Current << " " << c.Sway;
}

TEST(Desktop, TheHotKeyAsShownAndAsBound) {
    struct Case {
        bool Ctrl, Shift;
        const char* Key;
        const char* Shown;
        const char* Binding;
    } cases[] = {
        {true, false, "a", "Ctrl+A", "ctrl+a"},
        {false, true, "z", "Shift+Z", "shift+z"},
        {true, true, "7", "Ctrl+Shift+7", "ctrl+shift+7"},
        {true, false, "F1", "Ctrl+F1", "ctrl+F1"},
        {true, false, "", "", ""},
    };
    for (const Case& c : cases) {
        const KeyBindingText t = KeyBindingTextOf(c.Ctrl, c.Shift, c.Key);
        EXPECT_EQ(t.Shown, c.Shown);
        EXPECT_EQ(t.Binding, c.Binding);
    }
}

TEST(Desktop, TheAdviceNamesTheDesktopsWayAndTheKey) {
    const KeyBindingText key = KeyBindingTextOf(true, false, "a");
    struct Case {
        DesktopKind Desktop;
        const char* Names;
    } cases[] = {
        {DesktopKind::Sway, "bindsym ctrl+a exec QuorixW --show"},
        {DesktopKind::Gnome, "カスタムショートカット"},
        {DesktopKind::Kde, "システム設定"},
        {DesktopKind::Other, "Ctrl+Aを割り当てて下さい"},
    };
    for (const Case& c : cases) {
        const std::string text = NoHotKeyText(c.Desktop, key);
        EXPECT_EQ(text.rfind("このﾃﾞｽｸﾄｯﾌﾟではHotKeyを登録できません。", 0), 0u) << text;
        EXPECT_NE(text.find("QuorixW --show"), std::string::npos) << text;
        EXPECT_NE(text.find(c.Names), std::string::npos) << text;
    }
}

TEST(NoticeMemory, ToldOncePerFolder) {
    TempDir a, b;
    const std::string fa = a.Path().string() + "/", fb = b.Path().string() + "/";
    EXPECT_FALSE(NoticeTold(fa, "hotkey"));
    EXPECT_TRUE(RememberNotice(fa, "hotkey"));
    EXPECT_TRUE(NoticeTold(fa, "hotkey"));
    EXPECT_FALSE(NoticeTold(fa, "hot"));    // whole names only
    EXPECT_FALSE(NoticeTold(fb, "hotkey")); // another folder is told anew
    EXPECT_TRUE(RememberNotice(fa, "hotkey"));
    EXPECT_TRUE(RememberNotice(fa, "other"));
    EXPECT_TRUE(NoticeTold(fa, "hotkey"));
    EXPECT_TRUE(NoticeTold(fa, "other"));
    // A folder that cannot be written: not remembered, and said so.
    EXPECT_FALSE(RememberNotice(fa + "missing/", "hotkey"));
}

TEST(FirstDataFile, OnlyTheDefaultFileNamedNowhere) {
    struct Case {
        const char* What;
        bool Param;
        const char* Name; // in the folder
        bool NamedBySettings;
        bool Present;
        bool Want;
    } cases[] = {
        {"first start (installed, or from a build folder)", false, "IDHANDLE.DAT", false, false,
         true},
        {"the settings name the default file (a later start)", false, "IDHANDLE.DAT", true, false,
         false},
        {"a file named on the command line", true, "IDHANDLE.DAT", false, false, false},
        {"another file named by the settings", false, "other.dat", true, false, false},
        {"the file is there", false, "IDHANDLE.DAT", false, true, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = dir.Path().string() + "/";
        const std::string file = folder + c.Name;
        if (c.Present)
            quorix::test::WriteAll(file, "x");
        const std::optional<std::string> param =
            c.Param ? std::optional<std::string>(file) : std::nullopt;
        EXPECT_EQ(CreateFirstDataFile(param, file, folder, c.NamedBySettings), c.Want) << c.What;
        if (c.Want) {
            TIdStore store;
            EXPECT_TRUE(LoadDataFile(file, store).Ok()) << c.What;
            EXPECT_EQ(store.Count(), 0) << c.What;
        } else if (!c.Present) {
            EXPECT_FALSE(std::filesystem::exists(file)) << c.What;
        }
    }
}

// The program's own settings tell whether they name a data file: none at a first start, the
// default one after the first close wrote them.
TEST(FirstDataFile, AsksTheProgramsOwnSettings) {
    TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    const std::string program = folder + "QuorixW";
    const std::string data = folder + "IDHANDLE.DAT";
    EXPECT_TRUE(CreateFirstDataFile(std::nullopt, data, program, folder));
    EXPECT_TRUE(std::filesystem::exists(data));
    std::filesystem::remove(data);
    quorix::test::WriteAll(folder + "QuorixW.ini", "[FileName]\r\nData=" + data + "\r\n");
    EXPECT_FALSE(CreateFirstDataFile(std::nullopt, data, program, folder));
    EXPECT_FALSE(std::filesystem::exists(data));
    quorix::test::WriteAll(folder + "QuorixW.ini", "[Title]\r\nmemo1=x\r\n");
    EXPECT_TRUE(CreateFirstDataFile(std::nullopt, data, program, folder));
}
