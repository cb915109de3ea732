#include "core/settings/IniGT.h"
#include "core/settings/AppDir.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

// "｢" and "｣" of the code page.
const std::string kOpen = "\xA2";
const std::string kClose = "\xA3";
const std::string kSeibetsu = "\x90\xab\x95\xca"; // 性別

// A component on `file` (a full path).
TIniGT On(const std::string& file) {
    TIniGT ini;
    ini.SetFileName(file);
    return ini;
}

} // namespace

TEST(IniGTRead, StringsLoseOnePairOfBracketsOrDoubleQuotes) {
    TempDir dir;
    const std::string file = dir.File("s.ini");
    struct Case {
        std::string Stored;
        std::string Want;
    } cases[] = {
        {kOpen + " Memo " + kClose, " Memo "}, // the brackets keep the blanks
        {"  " + kOpen + "x" + kClose + "  ", "x"},
        {kOpen + kSeibetsu + kClose, kSeibetsu},
        {"\"quoted\"", "quoted"},
        {kOpen + kClose, ""},
        {"\"\"\"\"", ""}, // the reader takes one pair, ReadString the other
        {kOpen + kOpen + "x" + kClose + kClose, kOpen + "x" + kClose},
        {kOpen + "\"x\"" + kClose, "\"x\""},
        {kOpen + "open", kOpen + "open"},
        {kOpen, kOpen},
        {"plain", "plain"},
        {"", ""},
    };
    std::string text = "[Title]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + "=" + cases[i].Stored + "\n";
    WriteAll(file, text);
    const TIniGT ini = On(file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadString("title", "K" + std::to_string(i), "def"), cases[i].Want) << i;
    EXPECT_EQ(ini.ReadString("Title", "missing", "Memo1"), "Memo1");
    EXPECT_EQ(ini.ReadString("Title", "missing", ""), "");
    EXPECT_EQ(On(dir.File("none.ini")).ReadString("Title", "k0", kSeibetsu), kSeibetsu);
}

TEST(IniGTRead, IntegersInDecimalOrHex) {
    TempDir dir;
    const std::string file = dir.File("i.ini");
    struct Case {
        const char* Stored;
        int Want; // -999 is the default
    } cases[] = {
        {"0x1F", 31},
        {"0X1f", 31},
        {"$1F", 31},
        {"12abc", -999},
        {"-5", -5},
        {"+7", 7},
        {"  42  ", 42},
        {"\"12\"", 12},
        {"-0x10", -16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -999},
        {"$FFFFFFFF", -1},
        {"$100000000", -999},
        {"0x", -999},
        {"$", -999},
        {"-", -999},
        {"", -999},
        {"1.5", -999},
        {"1 2", -999},
        {"0012", 12},
        {"\xA2"
         "12\xA3",
         -999},
    };
    std::string text = "[N]\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "k" + std::to_string(i) + "=" + cases[i].Stored + "\n";
    WriteAll(file, text + "[B]\nzero=0\none=1\ntwo=2\nbad=x\n");
    const TIniGT ini = On(file);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.ReadInteger("N", "k" + std::to_string(i), -999), cases[i].Want)
            << cases[i].Stored;
    EXPECT_EQ(ini.ReadInteger("N", "missing", -1), -1);

    for (bool def : {false, true}) {
        EXPECT_FALSE(ini.ReadBool("B", "zero", def));
        EXPECT_TRUE(ini.ReadBool("B", "one", def));
        EXPECT_TRUE(ini.ReadBool("B", "two", def));
        EXPECT_EQ(ini.ReadBool("B", "bad", def), def);
        EXPECT_EQ(ini.ReadBool("B", "missing", def), def);
    }
}

TEST(IniGTWrite, ValuesInTheirStoredFormsAndBack) {
    TempDir dir;
    const std::string file = dir.File("w.ini");
    TIniGT ini = On(file);
    ini.WriteString("Title", "memo5", kSeibetsu);
    ini.WriteString("Title", "memo1", " Memo ");
    ini.WriteString("Title", "memo2", "");
    ini.WriteString("Title", "memo3", "\"q\"");
    ini.WriteInteger("LastData", "IDList", -1);
    ini.WriteBool("Window", "Small", true);
    ini.WriteBool("Window", "TaskTray", false);
    EXPECT_EQ(ReadAll(file), "[Title]\nmemo5=" + kOpen + kSeibetsu + kClose + "\nmemo1=" + kOpen +
                                 " Memo " + kClose + "\nmemo2=" + kOpen + kClose +
                                 "\nmemo3=" + kOpen + "\"q\"" + kClose +
                                 "\n\n[LastData]\nIDList=-1\n\n[Window]\nSmall=1\nTaskTray=0\n");
    EXPECT_EQ(ini.ReadString("Title", "memo5", ""), kSeibetsu);
    EXPECT_EQ(ini.ReadString("Title", "memo1", ""), " Memo ");
    EXPECT_EQ(ini.ReadString("Title", "memo2", "def"), "");
    EXPECT_EQ(ini.ReadString("Title", "memo3", ""), "\"q\"");
    EXPECT_EQ(ini.ReadInteger("LastData", "IDList", 0), -1);
    EXPECT_TRUE(ini.ReadBool("Window", "Small", false));
    EXPECT_FALSE(ini.ReadBool("Window", "TaskTray", true));
}

TEST(IniGTWrite, KeepsEveryOtherLineAndTheFileMode) {
    TempDir dir;
    const std::string file = dir.File("keep.ini");
    const std::string head = "; my notes\r\n[FileName]\r\nData=" + kOpen + "/d/x.dat" + kClose +
                             "\r\n\r\n[Title]\r\nmemo1=";
    const std::string tail = "\r\nFuture=kept as is\r\n[Plugin]\r\nkey = value ; odd\r\n";
    WriteAll(file, head + kOpen + "Old" + kClose + tail);
    ::chmod(file.c_str(), 0640);
    TIniGT ini = On(file);
    ini.WriteString("TITLE", "Memo1", "New");
    EXPECT_EQ(ReadAll(file), head + kOpen + "New" + kClose + tail);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(IniGTWrite, WindowPosKeysInTheirOrder) {
    TempDir dir;
    const std::string file = dir.File("pos.ini");
    TIniGT ini = On(file);
    const WindowPlacement p{2, 1, -1, -4, 10, 20, 401, 591};
    ini.WriteWindowPos("Window", "Pos", p);
    EXPECT_EQ(ReadAll(file), "[Window]\nPos.Flags=2\nPos.Show=1\nPos.MaxX=-1\nPos.MaxY=-4\n"
                             "Pos.X=10\nPos.Y=20\nPos.XSize=401\nPos.YSize=591\n");
    ini.WriteBool("Window", "Pos.Show", false);
    const WindowPlacement back = ini.ReadWindowPos("window", "pos", WindowPlacement{});
    EXPECT_EQ(back.Show, 0);
    EXPECT_EQ(back.Flags, 2);
    EXPECT_EQ(back.MaxY, -4);
    EXPECT_EQ(back.XSize, 401);
    EXPECT_EQ(back.YSize, 591);

    // Missing or broken values keep the current placement's.
    WriteAll(file, "[Window]\nPos.X=0x10\nPos.Y=junk\n");
    const WindowPlacement current{1, 1, 5, 6, 7, 8, 9, 10};
    const WindowPlacement r = ini.ReadWindowPos("Window", "Pos", current);
    EXPECT_EQ(r.X, 16);
    EXPECT_EQ(r.Y, 8);
    EXPECT_EQ(r.Flags, 1);
    EXPECT_EQ(r.MaxX, 5);
    EXPECT_EQ(r.YSize, 10);
}

TEST(IniGTWrite, ARefusedWriteNamesTheFileAndLeavesItWhole) {
    TempDir dir;
    const std::string readOnly = dir.File("ro.ini");
    const std::string stored = "[Title]\nmemo1=" + kOpen + "old" + kClose + "\n";
    WriteAll(readOnly, stored);
    ::chmod(readOnly.c_str(), 0444);
    const std::string missingDir = dir.File("no/such/dir/q.ini");
    const std::string isDir = dir.Path().string();
    for (const std::string& file : {readOnly, missingDir, isDir}) {
        TIniGT ini = On(file);
        try {
            ini.WriteString("Title", "memo1", "new");
            ADD_FAILURE() << "no error for " << file;
        } catch (const IniWriteError& e) {
            EXPECT_EQ(std::string(e.what()), file + " に書き込めません");
        }
    }
    EXPECT_EQ(ReadAll(readOnly), stored);
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
    // Writing the value the file already holds changes nothing, so nothing is refused.
    TIniGT same = On(readOnly);
    EXPECT_NO_THROW(same.WriteString("title", "MEMO1", "old"));
}
