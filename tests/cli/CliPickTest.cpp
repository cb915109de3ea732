// quorixw-cli pick, logpick, search, convert and copy as a user runs them.
#include "core/store/DataFile.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quorix;
using namespace quorix::test;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

// quorixw-cli with `args` and `input` on its standard input.
CliRun Cli(const std::vector<std::string>& args, const std::string& input = {}) {
    CliOptions opt;
    opt.Input = input;
    return RunCli(args, opt);
}

class CliPickTest : public ::testing::Test {
protected:
    CliPickTest() {
        TIdStore store;
        TIdRecord r;
        r.Set(Field::ID, "DEF67890");
        r.Set(Field::Handle, "\xCA\xC5\xBA"); // "ﾊﾅｺ"
        r.Set(Field::Memo1, "likes tea");
        r.Set(Field::Memo7, "\x83\x5C"); // "ソ": its trail byte is a backslash
        store.Insert(r);
        TIdRecord s;
        s.Set(Field::ID, "XYZ00001");
        s.Set(Field::Handle, "Ji\tro");
        s.Set(Field::Memo2, "tea time");
        store.Insert(s);
        data = dir.File("ids.dat");
        SaveDataFile(data, store);
    }
    TempDir dir;
    std::string data;
};

TEST_F(CliPickTest, PickFromInputOrFile) {
    const std::string text = "hi ABC12345 ｱｲｳ and def67890 x\r\nxyz00001\\y";
    CliRun r = Cli({"pick", "--data", data}, text);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "new\tABC12345 ｱｲｳ\nknown\tDEF67890 ﾊﾅｺ\nknown\tXYZ00001 Ji\\tro\n");
    WriteAll(dir.File("t.txt"), "ABC12345\\Taro");
    r = Cli({"pick", dir.File("t.txt"), "--data", data});
    EXPECT_EQ(r.Out, "new\tABC12345 \\\\Taro\n");
    // --raw: the bytes go in and come out unchanged.
    r = Cli({"pick", "-", "--raw", "--data", data}, "ABC12345 \xB1\xB2");
    EXPECT_EQ(r.Out, "new\tABC12345 \xB1\xB2\n");
    // Characters CP932 cannot hold become "?".
    r = Cli({"pick", "--data", data}, "ABC12345 \xF0\x9F\x98\x80x");
    EXPECT_EQ(r.Out, "new\tABC12345 ?x\n");
}

TEST_F(CliPickTest, PickKeepsFirst15999Bytes) {
    const std::string pad(15999 - 8, ' ');
    CliRun r = Cli({"pick", "--data", data}, pad + "ABC12345");
    EXPECT_EQ(r.Out, "new\tABC12345 \n");
    r = Cli({"pick", "--data", data}, pad + " ABC12345");
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Status, 0);
}

// Bare LF line breaks end a line as CR LF does; the 15,999 bytes count the text with CR LF.
TEST_F(CliPickTest, PickTakesBareLineFeedsAsLineEnds) {
    const std::string lfAtCut = std::string(15999 - 1 - 14, 'x') + " ABC12345 Taro\nQRS98765";
    const std::string pushedOut = "a\n" + std::string(15999 - 2 - 9, 'x') + " QRS98765";
    struct Case {
        const char* Name;
        std::string In;
        std::string Out;
    };
    const Case cases[] = {
        {"CR LF", "abc xyz12345 Taro\r\nqrs98765 Jiro\r\n",
         "new\tQRS98765 Jiro\nnew\tXYZ12345 Taro\n"},
        {"LF", "abc xyz12345 Taro\nqrs98765 Jiro\n", "new\tQRS98765 Jiro\nnew\tXYZ12345 Taro\n"},
        {"CR", "abc xyz12345 Taro\rqrs98765 Jiro\r", "new\tQRS98765 Jiro\nnew\tXYZ12345 Taro\n"},
        {"mixed", "ABC12345 Taro\nQRS98765 Jiro\r\nKLM00001 Saburo\rNOP00001 Shiro\n\n",
         "new\tABC12345 Taro\nnew\tKLM00001 Saburo\nnew\tNOP00001 Shiro\nnew\tQRS98765 "
         "Jiro\n"},
        {"LF at the cut", lfAtCut, "new\tABC12345 Taro\n"},
        {"an LF before the cut pushes the last ID out", pushedOut, ""},
    };
    for (const Case& c : cases) {
        const CliRun r = Cli({"pick", "--data", data}, c.In);
        EXPECT_EQ(r.Status, 0) << c.Name << r.Err;
        EXPECT_EQ(r.Out, c.Out) << c.Name;
    }
}

// Names that differ only in letter case from one file there mean that file.
TEST_F(CliPickTest, NamesInAnotherLetterCase) {
    const std::string upper = dir.File("IDS.DAT");
    std::filesystem::rename(data, upper);
    CliRun r = Cli({"pick", "--data", data}, "def67890");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "known\tDEF67890 ﾊﾅｺ\n");
    WriteAll(dir.File("Chat.Log"), "12:34:56/              DEF67890\n");
    r = Cli({"logpick", dir.File("chat.log"), "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "known\tDEF67890 @HP\n");
    WriteAll(dir.File("ID.LST"), "QQQ00001\tFromDos\r\n");
    r = Cli({"convert", dir.File("id.lst"), dir.File("ids.dat")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("IDS.DAT]が存在します"), std::string::npos) << r.Err;
}

// Without its data file pick cannot tell new from known: it says so, and nothing else.
TEST_F(CliPickTest, PickWithoutDataFileSaysSoAlone) {
    CliRun r = Cli({"pick", "--data", dir.File("none.dat")}, "ABC12345 Taro");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + dir.File("none.dat") + "]がありません。\n");
    r = Cli({"pick", dir.File("none.txt"), "--data", data});
    EXPECT_EQ(r.Status, 1);
}

TEST_F(CliPickTest, LogPick) {
    const std::string log = "12-34/xxxxxxDEF67890  Hanako\n12:34:56/" + std::string(14, ' ') +
                            "abc00001\r" + "nothing here\r\n";
    WriteAll(dir.File("a.log"), log);
    CliRun r = Cli({"logpick", dir.File("a.log"), "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "new\tabc00001 @HP\nknown\tDEF67890 Hanako\n");
    r = Cli({"logpick", dir.File("none.log"), "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "ﾛｸﾞﾌｧｲﾙ[" + dir.File("none.log") + "]がありません。\n");
    EXPECT_EQ(Cli({"logpick", "--data", data}).Status, 2);
}

// Text is read by CP932 characters: IDs right after Japanese punctuation are picked, a
// trail byte is no letter, and a memo search does not match inside a character.
TEST_F(CliPickTest, CharacterBoundaries) {
    CliRun r = Cli({"pick", "--data", data}, "Taro さん、def67890「abc12345」アBC12345");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "new\tABC12345 \nknown\tDEF67890 ﾊﾅｺ\n");
    // Memo7 holds "ソ" (83 5C): a backslash alone is not in it.
    r = Cli({"search", "\\", "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "一致するデータがありません。\n");
}

// A log without a line of its layouts lists nothing and says so; that is no failure.
TEST_F(CliPickTest, LogWithoutLayoutLines) {
    WriteAll(dir.File("notes.txt"), "chat: ABC12345 Taro\n");
    CliRun r = Cli({"logpick", dir.File("notes.txt"), "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "LOGﾌｧｲﾙの形式の行がありません。\n");
    // An empty file has nothing to say.
    WriteAll(dir.File("empty.log"), "");
    r = Cli({"logpick", dir.File("empty.log"), "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");
}

TEST_F(CliPickTest, Search) {
    CliRun r = Cli({"search", "tea", "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "known\tDEF67890 ﾊﾅｺ\nknown\tXYZ00001 Ji\\tro\n");
    r = Cli({"search", "ソ", "--data", data});
    EXPECT_EQ(r.Out, "known\tDEF67890 ﾊﾅｺ\n");
    r = Cli({"search", "", "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "部分一致文字列を入力してください。\n");
    r = Cli({"search", "Tea", "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "一致するデータがありません。\n");
}

TEST_F(CliPickTest, Convert) {
    WriteAll(dir.File("ID.LST"), "AAA00001\tTaro\tmemo\r\n*comment\r\nBBB00002\tJiro\r\n");
    CliRun r = Cli({"convert", dir.File("ID.LST"), dir.File("new.dat")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "converted 2 records: " + dir.File("new.dat") + "\n");
    EXPECT_EQ(ReadAll(dir.File("new.dat")).size(), 3u * 651);
    r = Cli({"list", "--data", dir.File("new.dat")});
    EXPECT_EQ(r.Out.substr(0, 19), "AAA00001\tTaro\tmemo\t");
    // An existing output is refused without --force, and left as it was.
    WriteAll(dir.File("old.dat"), "old");
    r = Cli({"convert", dir.File("ID.LST"), dir.File("old.dat")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(dir.File("old.dat")), std::string::npos) << r.Err;
    EXPECT_EQ(ReadAll(dir.File("old.dat")), "old");
    r = Cli({"convert", dir.File("ID.LST"), dir.File("old.dat"), "--force"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadAll(dir.File("old.dat")).size(), 3u * 651);
    // A missing list writes nothing.
    r = Cli({"convert", dir.File("none.lst"), dir.File("x.dat")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "ﾘｽﾄﾌｧｲﾙ[" + dir.File("none.lst") + "]がありません。\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.dat")));
    EXPECT_EQ(Cli({"convert", dir.File("ID.LST")}).Status, 2);
}

TEST_F(CliPickTest, Copy) {
    CliRun r = Cli({"copy", "--item", "0", "def67890", "--data", data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "DEF67890 ﾊﾅｺ");
    r = Cli({"copy", "--item", "10", "XYZ00001", "--raw", "--data", data});
    EXPECT_EQ(r.Out, "XYZ00001\r\nJi\tro\r\n\r\ntea time\r\n\r\n\r\n\r\n\r\n\r\n");
    r = Cli({"copy", "--item", "9", "DEF67890", "--data", data});
    EXPECT_EQ(r.Out, "ソ");
    r = Cli({"copy", "--item", "1", "QQQ00000", "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "ID[QQQ00000]は登録されていません。\n");
    EXPECT_EQ(Cli({"copy", "--item", "11", "DEF67890", "--data", data}).Status, 2);
    EXPECT_EQ(Cli({"copy", "DEF67890", "--data", data}).Status, 2);
}

} // namespace
