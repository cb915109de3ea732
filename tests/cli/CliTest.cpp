// quorixw-cli as a user runs it: output, messages and exit status.
#include "core/store/DataFile.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace quorix;
using namespace quorix::test;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

using Result = CliRun;

Result RunCli(const std::vector<std::string>& args, const std::string& program,
              const std::string& outPath = {}) {
    CliOptions opt;
    opt.Program = program;
    opt.OutPath = outPath;
    return quorix::test::RunCli(args, opt);
}

TIdRecord Record(const std::vector<std::pair<Field, std::string>>& fields) {
    TIdRecord r;
    for (const auto& [f, v] : fields)
        r.Set(f, v);
    return r;
}

// "ソ表" has the trail byte 5C twice; "ﾃｽﾄ" is half-width katakana.
const std::string kSoHyo = "\x83\x5C\x95\x5C";
const std::string kTesuto = "\xC3\xBD\xC4";

// Two records, saved as the program saves them.
std::string MakeDataFile(const TempDir& dir) {
    TIdStore store;
    store.Insert(Record({{Field::ID, "XYZ99999"}, {Field::Handle, "\"quoted\""}}));
    store.Insert(Record({{Field::ID, "ABC00001"},
                         {Field::Handle, "tab\there"},
                         {Field::Memo1, "back\\slash"},
                         {Field::Memo2, "cr\rlf\n"},
                         {Field::Memo3, kSoHyo},
                         {Field::Memo4, kTesuto},
                         {Field::FirstRegist, "2024/01/02 3:04:05"}}));
    const std::string path = dir.File("ids.dat");
    EXPECT_TRUE(SaveDataFile(path, store).Ok());
    return path;
}

const std::string kLineAbc = "ABC00001\ttab\\there\tback\\\\slash\tcr\\rlf\\n\tソ表\tﾃｽﾄ\t\t\t\t"
                             "2024/01/02 3:04:05\t\n";
const std::string kLineXyz = "XYZ99999\t\"quoted\"\t\t\t\t\t\t\t\t\t\n";

} // namespace

TEST(CliList, TsvEscapesAndUtf8) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const Result r = RunCli({"list", "--data", data});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kLineAbc + kLineXyz);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(RunCli({"list", "--format", "tsv", "--data", data}).Out, r.Out);
}

TEST(CliList, RawKeepsTheCp932Bytes) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const Result r = RunCli({"list", "--raw", "--data", data});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "ABC00001\ttab\\there\tback\\\\slash\tcr\\rlf\\n\t" + kSoHyo + "\t" + kTesuto +
                         "\t\t\t\t2024/01/02 3:04:05\t\n" + kLineXyz);
}

TEST(CliList, Json) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const Result r = RunCli({"list", "--format", "json", "--data", data});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(
        r.Out,
        "[\n"
        " {\"ID\": \"ABC00001\", \"Handle\": \"tab\\there\", \"Memo1\": \"back\\\\slash\", "
        "\"Memo2\": \"cr\\rlf\\n\", \"Memo3\": \"ソ表\", \"Memo4\": \"ﾃｽﾄ\", \"Memo5\": \"\", "
        "\"Memo6\": \"\", \"Memo7\": \"\", \"FirstRegist\": \"2024/01/02 3:04:05\", "
        "\"LastPick\": \"\"},\n"
        " {\"ID\": \"XYZ99999\", \"Handle\": \"\\\"quoted\\\"\", \"Memo1\": \"\", \"Memo2\": "
        "\"\", \"Memo3\": \"\", \"Memo4\": \"\", \"Memo5\": \"\", \"Memo6\": \"\", "
        "\"Memo7\": \"\", \"FirstRegist\": \"\", \"LastPick\": \"\"}\n"
        "]\n");
    const Result raw = RunCli({"list", "--format", "json", "--raw", "--data", data});
    EXPECT_NE(raw.Out.find("\"Memo3\": \"" + kSoHyo + "\""), std::string::npos);

    TIdStore empty;
    ASSERT_TRUE(SaveDataFile(dir.File("empty.dat"), empty).Ok());
    EXPECT_EQ(RunCli({"list", "--format", "json", "--data", dir.File("empty.dat")}).Out, "[]\n");
}

TEST(CliList, UnicodeTextWhoseLastByteLooksLikeALeadByte) {
    // "ぁ" is E3 81 81 in UTF-8; the backslash after it must still be escaped.
    TempDir dir;
    TIdStore store;
    store.Insert(Record({{Field::ID, "ABC00001"}, {Field::Handle, "\x82\x9F\\"}}));
    ASSERT_TRUE(SaveDataFile(dir.File("a.dat"), store).Ok());
    EXPECT_EQ(RunCli({"list", "--data", dir.File("a.dat")}).Out,
              "ABC00001\tぁ\\\\\t\t\t\t\t\t\t\t\t\n");
    EXPECT_NE(
        RunCli({"list", "--format", "json", "--data", dir.File("a.dat")}).Out.find("\"ぁ\\\\\""),
        std::string::npos);
}

TEST(CliShow, FoundOrNot) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const Result found = RunCli({"show", "abc00001", "--data", data});
    EXPECT_EQ(found.Status, 0);
    EXPECT_EQ(found.Out, kLineAbc);
    const Result missing = RunCli({"show", "NOP00000", "--data", data});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Out, "");
    EXPECT_NE(missing.Err.find("NOP00000"), std::string::npos);
}

// A file that does not load whole gives no answer from its part: the load's message only.
TEST(CliLoad, DamagedFileReportsAndPrintsNothingElse) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const std::string bytes = ReadAll(data);
    WriteAll(data, bytes.substr(0, bytes.size() - 100)); // the last record is cut
    const Result r = RunCli({"list", "--data", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, data + ": 読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました\n");
    EXPECT_EQ(r.Out, "");

    const Result missing = RunCli({"list", "--data", dir.File("none.dat")});
    EXPECT_EQ(missing.Status, 1);
    EXPECT_EQ(missing.Err, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + dir.File("none.dat") + "]がありません。\n");
}

// show and search read the file in one pass, yet answer as over the loaded store: records in
// ID order whatever the file's order, the first of equal IDs; a damaged or missing file is
// reported, and nothing else is said.
TEST(CliShowSearch, AnswerAsTheLoadedStoreDoes) {
    TempDir dir;
    auto raw = [](const TIdRecord& r) {
        return std::string(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
    };
    TIdRecord header;
    header.Set(Field::ID, "v1.22");
    const std::string unsorted =
        raw(header) + raw(Record({{Field::ID, "ZZZ00001"}, {Field::Memo1, "tea"}})) +
        raw(Record({{Field::ID, "abc00001"}, {Field::Handle, "first"}, {Field::Memo7, "tea"}})) +
        raw(Record({{Field::ID, "ABC00001"}, {Field::Handle, "second"}, {Field::Memo2, "tea"}}));
    WriteAll(dir.File("u.dat"), unsorted);
    WriteAll(dir.File("cut.dat"), unsorted.substr(0, unsorted.size() - 10));
    const std::string pastEnd = dir.File("cut.dat") + ": 読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました\n";
    const std::string none = dir.File("none.dat");
    const std::string noFile = "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + none + "]がありません。\n";
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Out, Err;
    } cases[] = {
        {{"show", "ABC00001", "--data", dir.File("u.dat")},
         0,
         "abc00001\tfirst\t\t\t\t\t\t\ttea\t\t\n",
         ""},
        {{"search", "tea", "--data", dir.File("u.dat")},
         0,
         "known\tabc00001 first\nknown\tABC00001 second\nknown\tZZZ00001 \n",
         ""},
        {{"show", "zzz00001", "--data", dir.File("cut.dat")}, 1, "", pastEnd},
        {{"search", "tea", "--data", dir.File("cut.dat")}, 1, "", pastEnd},
        {{"show", "ABC00001", "--data", none}, 1, "", noFile},
        {{"search", "tea", "--data", none}, 1, "", noFile},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.Args);
        EXPECT_EQ(r.Status, c.Status) << c.Args[0] << " " << c.Args[3];
        EXPECT_EQ(r.Out, c.Out) << c.Args[0] << " " << c.Args[3];
        EXPECT_EQ(r.Err, c.Err) << c.Args[0] << " " << c.Args[3];
    }
}

// A usage error says in one line what was wrong, then gives the command's own usage (the whole
// list only when there is no command to speak of).
TEST(CliUsage, ErrorsExit2WithWhatWasWrongAndTheCommandsUsage) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    struct Case {
        std::vector<std::string> Args;
        std::string Err; // its first line; then the usage of the command (or all of them)
    } cases[] = {
        {{}, "quorixw-cli: no command given"},
        {{"frob"}, "quorixw-cli: unknown command 'frob'"},
        {{"list", "--data"}, "quorixw-cli list: --data needs a file name"},
        {{"list", "--format", "xml", "--data", data},
         "quorixw-cli list: unknown format 'xml' (tsv or json)"},
        {{"list", "--format"}, "quorixw-cli list: --format needs tsv or json"},
        {{"list", "extra", "--data", data}, "quorixw-cli list: unexpected 'extra'"},
        {{"show", "--data", data}, "quorixw-cli show: an ID is needed"},
        {{"show", "ABC00001", "XYZ99999", "--data", data}, "quorixw-cli show: one ID only"},
        {{"copy", "ABC00001", "--data", data}, "quorixw-cli copy: --item N is needed"},
        {{"copy", "--item", "11", "ABC00001"},
         "quorixw-cli copy: --item needs a number from 0 to 10, not '11'"},
        {{"search"}, "quorixw-cli search: a TEXT to search for is needed"},
        {{"backups"}, "quorixw-cli backups: the data FILE is needed"},
        {{"restore", data}, "quorixw-cli restore: the data FILE and the BACKUP are needed"},
        {{"add", "--data", data}, "quorixw-cli add: an ID is needed"},
        {{"add", "ABC00001", "a", "b"},
         "quorixw-cli add: unexpected 'b' (the handle is 'a'; quote a handle with blanks)"},
        {{"add", "ABC00001", "--memo", "8", "x"},
         "quorixw-cli add: --memo needs a number from 1 to 7, not '8'"},
        {{"add", "ABC00001", "--memo", "1"},
         "quorixw-cli add: --memo needs a number (1 to 7) and a text"},
        {{"add", "ABC00001", "--memo", "1", "a", "--memo", "1", "b"},
         "quorixw-cli add: --memo 1 given twice"},
        {{"add", "ABC00001", "--frob"}, "quorixw-cli add: unknown option '--frob'"},
        {{"set", "ABC00001", "memo1"}, "quorixw-cli set: ID, field and value are needed"},
        {{"set", "ABC00001", "memo8", "x"},
         "quorixw-cli set: unknown field 'memo8' (handle, memo1 ... memo7)"},
        {{"set", "ABC00001", "memo1", "x", "--nth", "0"},
         "quorixw-cli set: --nth needs a number from 1 to 65535, not '0'"},
        {{"delete", "ABC00001", "--nth", "2", "--all"},
         "quorixw-cli delete: --nth and --all exclude each other"},
        {{"import"}, "quorixw-cli import: a FILE to import is needed (- for standard input)"},
        {{"import", "a.tsv", "--format", "csv"},
         "quorixw-cli import: unknown format 'csv' (tsv or json)"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.Args);
        std::string shown;
        for (const auto& a : c.Args)
            shown += a + " ";
        EXPECT_EQ(r.Status, 2) << shown;
        EXPECT_EQ(r.Out, "") << shown;
        const std::size_t eol = r.Err.find('\n');
        EXPECT_EQ(r.Err.substr(0, eol), c.Err) << shown;
        const std::string rest = eol == std::string::npos ? "" : r.Err.substr(eol + 1);
        if (c.Args.empty() || c.Args[0] == "frob") {
            EXPECT_EQ(rest.rfind("usage: quorixw-cli COMMAND", 0), 0u) << shown;
        } else {
            EXPECT_EQ(rest.rfind("usage: quorixw-cli " + c.Args[0] + " ", 0), 0u) << shown << rest;
            EXPECT_EQ(rest.find('\n'), rest.size() - 1) << shown << rest; // one usage line
        }
    }
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
        const Result help = RunCli(args);
        EXPECT_EQ(help.Status, 0);
        EXPECT_NE(help.Out.find("quorixw-cli list [--format tsv|json]"), std::string::npos);
        EXPECT_NE(help.Out.find("quorixw-cli show ID"), std::string::npos);
        EXPECT_NE(help.Out.find("quorixw-cli restore FILE BACKUP"), std::string::npos);
    }
}

TEST(CliData, DefaultDataFileIsTheProgramsOwn) {
    // A copy of the program in a directory of its own, as an installed one would be.
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const std::string app = dir.File("app");
    std::filesystem::create_directory(app);
    const std::string program = app + "/quorixw-cli";
    std::filesystem::copy_file(QUORIX_CLI, program);
    const Result none = RunCli({"list"}, program);
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Err, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + app + "/IDHANDLE.DAT]がありません。\n");
    WriteAll(app + "/QuorixW.ini", "[FileName]\r\nData=\xA2" + data + "\xA3\r\n");
    const Result r = RunCli({"list"}, program);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kLineAbc + kLineXyz);
}

TEST(CliOutput, AFailedWriteIsAFailure) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    const Result r = RunCli({"list", "--data", data}, QUORIX_CLI, "/dev/full");
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "書込ｴﾗｰ: ﾃﾞｨｽｸがいっぱいです\n");
}

TEST(CliStart, StopsWithoutTheCp932Converter) {
    TempDir dir;
    const std::string data = MakeDataFile(dir);
    for (const char* converter : {"NO-SUCH-CONVERTER", "SHIFT_JIS"}) {
        CliOptions opt;
        opt.Env = {std::string("QUORIX_TEST_CP932_CONVERTER=") + converter};
        const Result r = quorix::test::RunCli({"list", "--data", data}, opt);
        EXPECT_EQ(r.Status, 1) << converter;
        EXPECT_EQ(r.Out, "") << converter;
        EXPECT_EQ(r.Err.rfind("quorixw-cli: 文字ｺｰﾄﾞの変換が使えません: ", 0), 0u) << r.Err;
    }
    EXPECT_EQ(RunCli({"list", "--data", data}, QUORIX_CLI).Status, 0);
}

// The conversion's output holds other people's data: created this user's alone whatever the
// umask; replacing an existing file keeps the mode the user gave it.
TEST(CliConvert, OutputIsTheUsersAlone) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        const mode_t old = ::umask(mask);
        TempDir dir;
        WriteAll(dir.File("ID.LST"), "ABC12345\tTaro\r\n");
        const auto modeOf = [](const std::string& path) {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000u;
        };
        Result r = quorix::test::RunCli({"convert", dir.File("ID.LST"), dir.File("new.dat")});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(modeOf(dir.File("new.dat")), 0600u);
        WriteAll(dir.File("old.dat"), "old");
        ::chmod(dir.File("old.dat").c_str(), 0644);
        r = quorix::test::RunCli({"convert", dir.File("ID.LST"), dir.File("old.dat"), "--force"});
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(modeOf(dir.File("old.dat")), 0644u);
        ::umask(old);
    }
}
