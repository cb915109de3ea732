// Starting at login: the entry's place, its Exec quoting, and writing, reading and removing
// it in a private configuration folder.
#include "core/desktop/Autostart.h"
#include "core/settings/AppDir.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::EnvVar;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

TEST(Autostart, TheFolderFollowsTheConfigurationHome) {
    struct Case {
        const char* Config;
        const char* Home;
        const char* Want;
    } cases[] = {
        {"/c", "/h", "/c/autostart/"},
        {"", "/h", "/h/.config/autostart/"},
        {"relative", "/h", "/h/.config/autostart/"}, // not absolute: passed over
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EnvVar config("XDG_CONFIG_HOME", c.Config);
        EnvVar home("HOME", c.Home);
        EXPECT_EQ(AutostartDir(), c.Want) << c.Config << " " << c.Home;
    }
    EnvVar config("XDG_CONFIG_HOME", "/c");
    EXPECT_EQ(AutostartFile(), "/c/autostart/" + DesktopEntryName());
}

TEST(Autostart, ExecArgumentsAreQuotedWhenTheyMustBe) {
    struct Case {
        const char* Path;
        const char* Argument; // as the Exec line's quoting reads it
        const char* Line;     // as written in the file
    } cases[] = {
        {"/usr/bin/QuorixW", "/usr/bin/QuorixW", "/usr/bin/QuorixW"},
        {"/opt/a-b_c.d+e,f=g@h/QuorixW", "/opt/a-b_c.d+e,f=g@h/QuorixW",
         "/opt/a-b_c.d+e,f=g@h/QuorixW"},
        {"/home/u/My Apps/QuorixW", "\"/home/u/My Apps/QuorixW\"", "\"/home/u/My Apps/QuorixW\""},
        {"/a\"b", "\"/a\\\"b\"", "\"/a\\\\\"b\""},
        {"/a`b", "\"/a\\`b\"", "\"/a\\\\`b\""},
        {"/a$b", "\"/a\\$b\"", "\"/a\\\\$b\""},
        {"/a\\b", "\"/a\\\\b\"", "\"/a\\\\\\\\b\""},
        {"/a'b", "\"/a'b\"", "\"/a'b\""},
        {"/a;b&c|d", "\"/a;b&c|d\"", "\"/a;b&c|d\""},
        {"/a(b)*?#~<>", "\"/a(b)*?#~<>\"", "\"/a(b)*?#~<>\""},
        {"/a\tb", "\"/a\tb\"", "\"/a\\tb\""},
        {"/a\nb", "\"/a\nb\"", "\"/a\\nb\""},
        {"/100%/QuorixW", "/100%%/QuorixW", "/100%%/QuorixW"},
        {"/100% x", "\"/100%% x\"", "\"/100%% x\""},
        {"/日本語/QuorixW", "/日本語/QuorixW", "/日本語/QuorixW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteExecArgument(c.Path), c.Argument) << c.Path;
        EXPECT_NE(AutostartEntryText(c.Path).find(std::string("\nExec=") + c.Line + "\n"),
                  std::string::npos)
            << c.Path << "\n"
            << AutostartEntryText(c.Path);
    }
}

TEST(Autostart, TheEntryIsAnApplicationEnabledForGnomeToo) {
    EXPECT_EQ(AutostartEntryText("/usr/bin/QuorixW"), "[Desktop Entry]\n"
                                                      "Type=Application\n"
                                                      "Name=QuorixW\n"
                                                      "Exec=/usr/bin/QuorixW\n"
                                                      "X-GNOME-Autostart-enabled=true\n");
}

TEST(Autostart, WrittenReadAndRemovedInTheConfigurationFolder) {
    TempDir dir;
    EnvVar config("XDG_CONFIG_HOME", dir.Path().string());
    const std::string file = AutostartFile();
    EXPECT_FALSE(AutostartEnabled(file));
    // The folder is made when missing; the entry is readable by all, written by us.
    EXPECT_EQ(WriteAutostart(file, "/opt/My Apps/QuorixW"), "");
    EXPECT_EQ(ReadAll(file), AutostartEntryText("/opt/My Apps/QuorixW"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_TRUE(AutostartEnabled(file));
    // Written again over itself, no temporary file is left beside it.
    EXPECT_EQ(WriteAutostart(file, "/usr/bin/QuorixW"), "");
    EXPECT_EQ(ReadAll(file), AutostartEntryText("/usr/bin/QuorixW"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(AutostartDir()))
        ++entries;
    EXPECT_EQ(entries, 1);
    // Removing takes ours only, and a second removal finds nothing to do.
    WriteAll(AutostartDir() + "other.desktop", "[Desktop Entry]\nType=Application\n");
    EXPECT_EQ(RemoveAutostart(file), "");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(AutostartEnabled(file));
    EXPECT_TRUE(std::filesystem::exists(AutostartDir() + "other.desktop"));
    EXPECT_EQ(RemoveAutostart(file), "");
}

TEST(Autostart, AnEntrySwitchedOffIsNotEnabled) {
    struct Case {
        const char* Text;
        bool Enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=QuorixW\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Action x]\nHidden=true\n", true}, // another group's key
        {"", true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteAll(dir.File("e.desktop"), c.Text);
        EXPECT_EQ(AutostartEnabled(dir.File("e.desktop")), c.Enabled) << c.Text;
    }
}

TEST(Autostart, AFolderThatCannotBeWrittenFailsAndKeepsTheEntry) {
    struct Case {
        const char* Name;
        bool ReadOnly; // else the folder's place is taken by a file
    } cases[] = {{"read-only folder", true}, {"a file where the folder goes", false}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = dir.File("autostart");
        std::string file = folder + "/" + DesktopEntryName();
        if (c.ReadOnly) {
            if (::geteuid() == 0)
                continue; // root writes anyway: see the next test
            std::filesystem::create_directory(folder);
            WriteAll(file, "[Desktop Entry]\nExec=old\n");
            ::chmod(folder.c_str(), 0555);
        } else {
            WriteAll(folder, "");
        }
        EXPECT_NE(WriteAutostart(file, "/usr/bin/QuorixW"), "") << c.Name;
        if (c.ReadOnly) {
            EXPECT_EQ(ReadAll(file), "[Desktop Entry]\nExec=old\n") << c.Name;
            EXPECT_NE(RemoveAutostart(file), "") << c.Name;
            EXPECT_TRUE(std::filesystem::exists(file)) << c.Name;
            ::chmod(folder.c_str(), 0755);
        } else {
            EXPECT_NE(RemoveAutostart(file), "") << c.Name; // not a folder
            EXPECT_EQ(ReadAll(folder), "") << c.Name;
        }
    }
}

// A file system that is read-only for root as well.
TEST(Autostart, AReadOnlyFileSystemFails) {
    const std::string file = "/proc/autostart/" + DesktopEntryName();
    EXPECT_NE(WriteAutostart(file, "/usr/bin/QuorixW"), "");
    EXPECT_NE(RemoveAutostart("/proc/self/status"), "");
    EXPECT_FALSE(std::filesystem::exists("/proc/autostart"));
}

TEST(Autostart, TheSandboxIsKnownByItsInfoFile) {
    TempDir dir;
    const std::string root = dir.Path().string() + "/";
    EXPECT_FALSE(InFlatpakSandbox(root));
    WriteAll(root + ".flatpak-info", "[Application]\n");
    EXPECT_TRUE(InFlatpakSandbox(root));
}
