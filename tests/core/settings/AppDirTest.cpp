// Where settings files lie: resolving names, the default names, the program directory.
#include "core/settings/AppDir.h"
#include "core/settings/IniGT.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace quorix;
using quorix::test::EnvVar;
using quorix::test::TempDir;
using quorix::test::WriteAll;

TEST(IniGTFileName, ResolvedByDefaultDir) {
    EnvVar config("XDG_CONFIG_HOME", "/home/u/.config");
    TIniGT ini("/opt/q/QuorixW", "/var/q/");
    struct Case {
        TIniGTDefaultDir Dir;
        const char* Name;
        const char* Want;
    } cases[] = {
        {TIniGTDefaultDir::ddApplication, "QuorixW.ini", "/var/q/QuorixW.ini"},
        {TIniGTDefaultDir::ddApplication, "/d/list.ini", "/d/list.ini"},
        {TIniGTDefaultDir::ddApplication, "sub/a.ini", "sub/a.ini"}, // has a directory part
        {TIniGTDefaultDir::ddWindows, "QuorixW.ini", "/home/u/.config/QuorixW.ini"},
        {TIniGTDefaultDir::ddWindows, "/d/list.ini", "/d/list.ini"},
        {TIniGTDefaultDir::ddNone, "QuorixW.ini", "QuorixW.ini"},
    };
    for (const auto& c : cases) {
        ini.SetDefaultDir(c.Dir);
        ini.SetFileName(c.Name);
        EXPECT_EQ(ini.FileName(), c.Name);
        EXPECT_EQ(ini.ResolvedName(), c.Want) << c.Name;
    }
    // Setting DefaultDir resolves the name again.
    ini.SetFileName("a.ini");
    ini.SetDefaultDir(TIniGTDefaultDir::ddApplication);
    EXPECT_EQ(ini.ResolvedName(), "/var/q/a.ini");
    // Without an application directory, the program file's directory.
    TIniGT bare("/opt/q/QuorixW");
    bare.SetFileName("a.ini");
    EXPECT_EQ(bare.ResolvedName(), "/opt/q/a.ini");
}

TEST(IniGTFileName, DefaultNameFromTheProgramFile) {
    struct Case {
        const char* Program;
        const char* Want;
    } cases[] = {
        {"/opt/q/QuorixW", "QuorixW.ini"},
        {"/opt/q/QuorixW.EXE", "QuorixW.ini"},
        {"/opt/v1.2/quorixw-cli", "quorixw-cli.ini"}, // a dot in a directory name
        {"/opt/q/a.b.c", "a.b.ini"},
    };
    for (const auto& c : cases) {
        TIniGT ini(c.Program, "/app/");
        ini.SetDefaultFileName();
        EXPECT_EQ(ini.FileName(), c.Want) << c.Program;
        EXPECT_EQ(ini.ResolvedName(), std::string("/app/") + c.Want);
    }
    TIniGT named("/opt/q/QuorixW", "/app/");
    named.SetFileName("/d/list.ini");
    named.SetDefaultFileName(); // a name already set stays
    EXPECT_EQ(named.FileName(), "/d/list.ini");
}

TEST(DataIniName, DirectoryThenNameUpToItsFirstDot) {
    struct Case {
        const char* Data;
        const char* Want;
    } cases[] = {
        {"/d/IDHANDLE.DAT", "/d/IDHANDLE.ini"},
        {"/d/list", "/d/list.ini"},
        {"/x/my.data.dat", "/x/my.ini"},
        {"/x.y/list", "/x.y/list.ini"}, // a dot in a directory name
        {"/x.y/my.dat", "/x.y/my.ini"},
        {"IDHANDLE.DAT", "IDHANDLE.ini"},
        {"/h/.quorix.dat", "/h/.quorix.ini"}, // a hidden file keeps its leading dot
        {"/h/..dat", "/h/..dat.ini"},
        {"/d/\x83\x66\x81\x5B\x83\x5E.dat", "/d/\x83\x66\x81\x5B\x83\x5E.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataIniName(c.Data), c.Want) << c.Data;
}

TEST(AppDir, ProgramDirectoryOrTheUserDataDirectory) {
    TempDir dir;
    EXPECT_EQ(ResolveAppDir(dir.File("QuorixW")), dir.Path().string() + "/");
    EnvVar data("XDG_DATA_HOME", dir.File("data"));
    const std::string user = dir.File("data") + "/QuorixW/";
    EXPECT_EQ(ResolveAppDir("/no/such/place/QuorixW"), user);
    EXPECT_TRUE(std::filesystem::is_directory(user));
}

TEST(AppDir, InstalledProgramNeverWritesBesideItself) {
    TempDir dir;
    EnvVar data("XDG_DATA_HOME", dir.File("data"));
    const std::string user = dir.File("data") + "/QuorixW/";
    const std::string program = dir.File("prefix/bin/QuorixW");
    std::filesystem::create_directories(dir.File("prefix/bin"));
    std::filesystem::create_directories(dir.File("prefix/share/applications"));
    EXPECT_FALSE(IsInstalledProgram(program));
    EXPECT_EQ(ResolveAppDir(program), dir.File("prefix/bin") + "/");
    // The desktop entry beside bin/ marks an installed program: its writable folder is not
    // used for data and settings.
    WriteAll(dir.File("prefix/share/applications/" + DesktopEntryName()), "[Desktop Entry]\n");
    EXPECT_TRUE(IsInstalledProgram(program));
    EXPECT_TRUE(IsInstalledProgram(dir.File("prefix/bin/quorixw-cli")));
    EXPECT_EQ(ResolveAppDir(program), user);
    EXPECT_FALSE(IsInstalledProgram(dir.File("prefix/QuorixW")));
}

TEST(AppDir, DefaultDataFileFromTheDefaultSettings) {
    TempDir dir;
    const std::string app = dir.Path().string() + "/";
    const std::string program = app + "QuorixW";
    EXPECT_EQ(DefaultDataFileName(program, app), app + "IDHANDLE.DAT");
    const std::string settings = app + "QuorixW.ini";
    WriteAll(settings, "[FileName]\nData=\xA2\xA3\n");
    EXPECT_EQ(DefaultDataFileName(program, app), app + "IDHANDLE.DAT");
    // The path's bytes come back unchanged, whatever their code.
    const std::string path = "/d/\xe3\x83\x87\x83\x66/x.dat";
    WriteAll(settings, "[filename]\r\ndata = \xA2" + path + "\xA3\r\n");
    EXPECT_EQ(DefaultDataFileName(program, app), path);
}

TEST(AppDir, ProgramFilePathIsTheRunningProgram) {
    const std::string self = ProgramFilePath(nullptr);
    EXPECT_EQ(self.front(), '/');
    EXPECT_TRUE(std::filesystem::exists(self));
}
