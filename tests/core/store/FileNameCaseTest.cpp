#include "core/store/FileNameCase.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::TempDir;
using quorix::test::WriteAll;

TEST(FileNameCase, OneEntryEqualIgnoringCaseIsTheFileMeant) {
    struct Case {
        const char* Name;
        std::vector<std::string> Files; // what the folder holds
        std::string Asked;
        std::string Meant; // empty: the name asked
    };
    const Case cases[] = {
        {"exact name", {"IDHANDLE.DAT", "IDhandle.dat"}, "IDhandle.dat", ""},
        {"one match", {"IDHANDLE.DAT", "other.dat"}, "IDhandle.dat", "IDHANDLE.DAT"},
        {"one match, small letters on disk", {"quorixw.ini"}, "QuorixW.ini", "quorixw.ini"},
        {"none", {"IDHANDLE.BAK"}, "IDhandle.dat", ""},
        {"two matches", {"IDHANDLE.DAT", "idhandle.DAT"}, "IDhandle.dat", ""},
        {"only ASCII letters fold", {"\x82\x60.dat"}, "\x82\x81.dat", ""},
        {"a longer name is no match", {"IDHANDLE.DAT.bak"}, "IDhandle.dat", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& f : c.Files)
            WriteAll(dir.File(f), "x");
        const std::string asked = dir.File(c.Asked);
        const std::string meant = c.Meant.empty() ? asked : dir.File(c.Meant);
        EXPECT_EQ(MeantFileName(asked), meant) << c.Name;
    }
}

TEST(FileNameCase, FolderPartStaysAsGiven) {
    TempDir dir;
    ::mkdir(dir.File("Sub").c_str(), 0700);
    WriteAll(dir.File("Sub/DATA.DAT"), "x");
    EXPECT_EQ(MeantFileName(dir.File("Sub/./data.dat")), dir.File("Sub/./DATA.DAT"));
    // The folder itself is not looked up case-blind.
    EXPECT_EQ(MeantFileName(dir.File("sub/data.dat")), dir.File("sub/data.dat"));
    // A name without a folder part is looked for in the current directory.
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    ASSERT_EQ(::chdir(dir.File("Sub").c_str()), 0);
    EXPECT_EQ(MeantFileName("Data.dat"), "DATA.DAT");
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_EQ(MeantFileName(""), "");
    EXPECT_EQ(MeantFileName(dir.File("missing/x.dat")), dir.File("missing/x.dat"));
}
