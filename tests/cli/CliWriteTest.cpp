// quorixw-cli's writing commands as a user runs them: arguments, output, exit status and the
// data file after them.
#include "core/io/RecordText.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/WriterLock.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>

using namespace quorix;
using namespace quorix::test;

namespace {

const std::string kStamp = "2024/01/02 3:04:05";

TIdRecord Record(const std::vector<std::pair<Field, std::string>>& fields) {
    TIdRecord r;
    for (const auto& [f, v] : fields)
        r.Set(f, v);
    return r;
}

TIdRecord Member(const std::string& id, const std::string& handle,
                 const std::vector<std::pair<Field, std::string>>& more = {}) {
    TIdRecord r = Record({{Field::ID, id},
                          {Field::Handle, handle},
                          {Field::FirstRegist, kStamp},
                          {Field::LastPick, kStamp}});
    for (const auto& [f, v] : more)
        r.Set(f, v);
    return r;
}

void Save(const std::string& path, const std::vector<TIdRecord>& records) {
    TIdStore store;
    for (const auto& r : records)
        store.Insert(r);
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
}

// The records of a data file as list --raw prints them.
std::string Lines(const std::string& path) {
    TIdStore store;
    const LoadResult r = LoadDataFile(path, store);
    if (!r.Ok())
        return "(" + r.Message + ")";
    std::string out;
    for (int i = 0; i < store.Count(); ++i)
        out += TsvLine(store.IdAt(i)->Rec, true);
    return out;
}

// The stamps of this run's registrations stand as "<now>"; the fixtures' stamps stay.
std::string NowAsMark(std::string text) {
    static const std::regex stamp(R"(\d{4}/\d\d/\d\d \d{1,2}:\d\d:\d\d)");
    for (std::size_t p; (p = text.find(kStamp)) != std::string::npos;)
        text.replace(p, kStamp.size(), "<fixed>");
    text = std::regex_replace(text, stamp, "<now>");
    for (std::size_t p; (p = text.find("<fixed>")) != std::string::npos;)
        text.replace(p, 7, kStamp);
    return text;
}

// What every writer says on standard error of the backup its save kept.
std::string BackupNote(const std::string& data, const std::string& backup) {
    return "ﾃﾞｰﾀﾌｧｲﾙ[" + data + "]の前の版をﾊﾞｯｸｱｯﾌﾟ[" + backup + "]に残しました。\n";
}

std::string Escaped(const std::string& cp932) {
    return TsvField(cp932, true);
}

// One row of a command's table: the arguments (the data file is added), and what is expected.
struct Row {
    std::vector<std::string> Args;
    int Status;
    std::string Out;   // "<now>" for this run's stamps
    std::string Err;   // exact, before the note of the backup a save keeps
    std::string After; // the file's records as Lines() gives them ("" for: unchanged)
    std::string Input = {};
};

class CliWrite : public testing::Test {
protected:
    void SetUp() override { Data = Dir.File("ids.dat"); }

    void RunTable(const std::vector<TIdRecord>& start, const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            std::string shown;
            for (const auto& a : row.Args)
                shown += a + " ";
            SCOPED_TRACE(shown);
            std::filesystem::remove_all(Dir.File("ids.dat.backup"));
            Save(Data, start);
            const std::string before = ReadAll(Data);
            // The data file first: a "--" in the arguments ends the options.
            std::vector<std::string> args = row.Args;
            args.insert(args.begin() + 1, {"--data", Data});
            CliOptions opt;
            opt.Input = row.Input;
            const CliRun r = RunCli(args, opt);
            EXPECT_EQ(r.Status, row.Status);
            // Standard output holds the command's result alone.
            EXPECT_EQ(NowAsMark(r.Out), row.Out);
            if (row.After.empty()) {
                EXPECT_EQ(r.Err, row.Err);
                EXPECT_EQ(ReadAll(Data), before);
                EXPECT_TRUE(ListBackups(Data).empty());
            } else {
                EXPECT_EQ(NowAsMark(Lines(Data)), row.After);
                // The version replaced is kept, and named on standard error.
                const auto backups = ListBackups(Data);
                ASSERT_EQ(backups.size(), 1u);
                EXPECT_EQ(ReadAll(backups[0].Path), before);
                EXPECT_EQ(r.Err, row.Err + BackupNote(Data, backups[0].Path));
            }
        }
    }

    TempDir Dir;
    std::string Data;
};

const std::string kTaro = "ABC00001\tTaro\tm1\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n";
const std::string kJiro = "ABC00001\tJiro\t\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n";
const std::string kHanako = "XYZ00002\tHanako\t\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n";

std::vector<TIdRecord> ThreeMembers() {
    return {Member("ABC00001", "Taro", {{Field::Memo1, "m1"}}), Member("ABC00001", "Jiro"),
            Member("XYZ00002", "Hanako")};
}

} // namespace

TEST_F(CliWrite, Add) {
    const std::string soHyo = "\x83\x5C\x95\x5C"; // "ソ表": trail bytes 5C
    // 25 bytes: the cut at 24 splits the last "あ" as the dialog's cut would.
    std::string longHandle = "a", cutHandle = "a";
    for (int i = 0; i < 12; ++i) {
        longHandle += "あ";
        cutHandle += i < 11 ? "\x82\xA0" : "\x82";
    }
    const std::string memo90(90, 'm');
    const std::string added = "ABC00002\t\t\t\t\t\t\t\t\t<now>\t<now>\n";
    RunTable({Member("ABC00001", "Taro", {{Field::Memo1, "m1"}})},
             {
                 {{"add", "xyz00002", "Hanako", "--memo", "3", "ソ表", "--memo", "7", "生年月日"},
                  0,
                  "added\tXYZ00002\tHanako\t\t\tソ表\t\t\t\t生年月日\t<now>\t<now>\n",
                  "",
                  kTaro + "XYZ00002\tHanako\t\t\t" + soHyo +
                      "\t\t\t\t\x90\xB6\x94\x4E\x8C\x8E\x93\xFA\t<now>\t<now>\n"},
                 {{"add", "ABC00002"}, 0, "added\t" + added, "", kTaro + added},
                 {{"add", "abc00001"},
                  1,
                  "",
                  "ID[ABC00001]は既に登録されています。(もう1件登録するには --again)\n",
                  ""},
                 {{"add", "abc00001", "Jiro", "--again"},
                  0,
                  "added\tABC00001\tJiro\t\t\t\t\t\t\t\t<now>\t<now>\n",
                  "",
                  kTaro + "ABC00001\tJiro\t\t\t\t\t\t\t\t<now>\t<now>\n"},
                 {{"add", "ABC0001"},
                  1,
                  "",
                  "ID[ABC0001]の書式が間違っています。(英字3文字と数字5文字)\n",
                  ""},
                 {{"add", " ABC00002"},
                  1,
                  "",
                  "ID[ ABC00002]の書式が間違っています。(英字3文字と数字5文字)\n",
                  ""},
                 {{"add", "ABC00002", longHandle, "--memo", "2", memo90},
                  0,
                  "added\tABC00002\t" + TsvField(cutHandle, false) + "\t\t" + std::string(80, 'm') +
                      "\t\t\t\t\t\t<now>\t<now>\n",
                  "handle: 25ﾊﾞｲﾄを24ﾊﾞｲﾄに切って保存します。\nmemo2: "
                  "90ﾊﾞｲﾄを80ﾊﾞｲﾄに切って保存します。\n",
                  kTaro + "ABC00002\t" + Escaped(cutHandle) + "\t\t" + std::string(80, 'm') +
                      "\t\t\t\t\t\t<now>\t<now>\n"},
                 {{"add", "ABC00002", "a😀b"},
                  1,
                  "",
                  "handle: 文字'😀' (U+1F600)はCP932で保存できません。\n",
                  ""},
                 {{"add", "ABC00002", "--memo", "1", "\xff"},
                  1,
                  "",
                  "memo1: UTF-8ではないﾊﾞｲﾄ0xFFがあります。\n",
                  ""},
                 // An input method's wave dash is stored as Windows writes it (81 60).
                 {{"add", "ABC00002", "〜"},
                  0,
                  "added\tABC00002\t～\t\t\t\t\t\t\t\t<now>\t<now>\n",
                  "",
                  kTaro + "ABC00002\t\x81\x60\t\t\t\t\t\t\t\t<now>\t<now>\n"},
                 {{"add", "ABC00002", soHyo, "--raw"},
                  0,
                  "added\tABC00002\t" + soHyo + "\t\t\t\t\t\t\t\t<now>\t<now>\n",
                  "",
                  kTaro + "ABC00002\t" + soHyo + "\t\t\t\t\t\t\t\t<now>\t<now>\n"},
                 // A handle that looks like an option, after "--".
                 {{"add", "ABC00002", "--", "--again"},
                  0,
                  "added\tABC00002\t--again\t\t\t\t\t\t\t\t<now>\t<now>\n",
                  "",
                  kTaro + "ABC00002\t--again\t\t\t\t\t\t\t\t<now>\t<now>\n"},
             });
}

TEST_F(CliWrite, Set) {
    RunTable(
        ThreeMembers(),
        {
            {{"set", "abc00001", "memo2", "新"},
             0,
             "changed\tABC00001\tTaro\tm1\t新\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n",
             "",
             "ABC00001\tTaro\tm1\t\x90\x56\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n" + kJiro +
                 kHanako},
            {{"set", "ABC00001", "Handle", "Saburo", "--nth", "2"},
             0,
             "changed\tABC00001\tSaburo\t\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n",
             "",
             kTaro + "ABC00001\tSaburo\t\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n" + kHanako},
            {{"set", "ABC00001", "memo1", "m1"}, 0, "unchanged\t" + kTaro, "", ""},
            {{"set", "XYZ00002", "memo7", std::string(81, 'x')},
             0,
             "changed\tXYZ00002\tHanako\t\t\t\t\t\t\t" + std::string(80, 'x') + "\t" + kStamp +
                 "\t" + kStamp + "\n",
             "memo7: 81ﾊﾞｲﾄを80ﾊﾞｲﾄに切って保存します。\n",
             kTaro + kJiro + "XYZ00002\tHanako\t\t\t\t\t\t\t" + std::string(80, 'x') + "\t" +
                 kStamp + "\t" + kStamp + "\n"},
            {{"set", "ABC00001", "memo1", "x", "--nth", "3"},
             1,
             "",
             "ID[ABC00001]は2件しか登録されていません。(--nth 3)\n",
             ""},
            {{"set", "QQQ00000", "memo1", "x"}, 1, "", "ID[QQQ00000]は登録されていません。\n", ""},
            {{"set", "ABC0000X", "memo1", "x"},
             1,
             "",
             "ID[ABC0000X]の書式が間違っています。(英字3文字と数字5文字)\n",
             ""},
            {{"set", "ABC00001", "memo1", "ok\xF0\x9F"},
             1,
             "",
             "memo1: UTF-8ではないﾊﾞｲﾄ0xF0があります。\n",
             ""},
        });
}

TEST_F(CliWrite, Delete) {
    RunTable(
        ThreeMembers(),
        {
            {{"delete", "abc00001"}, 0, "deleted\t" + kTaro, "", kJiro + kHanako},
            {{"delete", "ABC00001", "--nth", "2"}, 0, "deleted\t" + kJiro, "", kTaro + kHanako},
            {{"delete", "ABC00001", "--all"},
             0,
             "deleted\t" + kTaro + "deleted\t" + kJiro,
             "",
             kHanako},
            {{"delete", "ABC00001", "--nth", "3"},
             1,
             "",
             "ID[ABC00001]は2件しか登録されていません。(--nth 3)\n",
             ""},
            {{"delete", "QQQ00000"}, 1, "", "ID[QQQ00000]は登録されていません。\n", ""},
            {{"delete", "QQQ0000"},
             1,
             "",
             "ID[QQQ0000]の書式が間違っています。(英字3文字と数字5文字)\n",
             ""},
        });
}

TEST_F(CliWrite, Import) {
    const std::string tsv = Dir.File("in.tsv");
    const std::string json = Dir.File("in.json");
    const std::string newLine = "NEW00003\tNew\t\t\t\t\t\t\t\t\t\n";
    WriteAll(tsv, "ABC00001\tTaro2\tm1\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n" + newLine);
    WriteAll(json, "[{\"ID\": \"XYZ00002\", \"Memo5\": \"性別\"},\n {\"ID\": \"NEW00004\", "
                   "\"Handle\": \"n\\u0041\"}]");
    WriteAll(Dir.File("short.tsv"), kTaro + "ABC00002\ta\tb\n");
    WriteAll(Dir.File("badid.tsv"), "AB100001\t\t\t\t\t\t\t\t\t\t\n");
    WriteAll(Dir.File("emoji.tsv"), kTaro + "ABC00002\t😀\t\t\t\t\t\t\t\t\t\n");
    WriteAll(Dir.File("bad.json"), "[\n {\"ID\": \"ABC00002\",\n  \"Nick\": \"x\"}\n]");
    WriteAll(Dir.File("bad2.json"), "[\n {\"ID\": \"ABC00002\"}\n {\"ID\": \"ABC00003\"}\n]");
    std::filesystem::create_directory(Dir.File("folder"));
    const std::string taro2 = "ABC00001\tTaro2\tm1\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n";
    RunTable(
        ThreeMembers(),
        {
            {{"import", tsv},
             0,
             "updated\tABC00001\tHandle\nadded\tNEW00003\nadded 1, updated 1, unchanged 0\n",
             "",
             taro2 + kJiro + newLine + kHanako},
            {{"import", tsv, "--dry-run"},
             0,
             "added 1, updated 1, unchanged 0 (dry run: nothing written)\n",
             "",
             ""},
            // The second record of ABC00001 in the list updates the second one stored.
            {{"import", "-"},
             0,
             "updated\tABC00001\tMemo1\nadded 0, updated 1, unchanged 2\n",
             "",
             kTaro + "ABC00001\tJiro\tj\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n" + kHanako,
             kTaro + "ABC00001\tJiro\tj\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n" + kHanako},
            // JSON may leave fields out: they stay, and a new record is stamped now.
            {{"import", json},
             0,
             "updated\tXYZ00002\tMemo5\nadded\tNEW00004\nadded 1, updated 1, unchanged 0\n",
             "",
             kTaro + kJiro + "NEW00004\tnA\t\t\t\t\t\t\t\t<now>\t<now>\n" +
                 "XYZ00002\tHanako\t\t\t\t\t\x90\xAB\x95\xCA\t\t\t" + kStamp + "\t" + kStamp +
                 "\n"},
            {{"import", tsv, "--format", "json"},
             1,
             "",
             tsv + ": 1行目: JSONの書式が間違っています('['の所に'A')。\n",
             ""},
            {{"import", Dir.File("short.tsv")},
             1,
             "",
             Dir.File("short.tsv") + ": 2行目: 項目の数が3です(TABで区切った11項目が必要です)。\n",
             ""},
            {{"import", Dir.File("badid.tsv")},
             1,
             "",
             Dir.File("badid.tsv") +
                 ": 1行目: ID[AB100001]の書式が間違っています。(英字3文字と数字5文字)\n",
             ""},
            {{"import", Dir.File("emoji.tsv")},
             1,
             "",
             Dir.File("emoji.tsv") +
                 ": 2行目: Handle: 文字'😀' (U+1F600)はCP932で保存できません。\n",
             ""},
            {{"import", Dir.File("bad.json")},
             1,
             "",
             Dir.File("bad.json") + ": 3行目: 不明な項目名です: \"Nick\"。\n",
             ""},
            {{"import", Dir.File("bad2.json")},
             1,
             "",
             Dir.File("bad2.json") + ": 3行目: JSONの書式が間違っています(']'の所に'{')。\n",
             ""},
            {{"import", Dir.File("none.tsv")},
             1,
             "",
             "ﾌｧｲﾙ[" + Dir.File("none.tsv") + "]がありません。\n",
             ""},
            {{"import", Dir.File("folder")},
             1,
             "",
             "ﾌｧｲﾙ[" + Dir.File("folder") + "]はﾌｫﾙﾀﾞです。\n",
             ""},
        });
}

// list's output, read back by import, gives every field's bytes again: fields of every width,
// filled to the last byte, and the bytes that UTF-8 cannot carry as they are.
TEST_F(CliWrite, ListThenImportIsByteExact) {
    const std::vector<TIdRecord> records = {
        Record(
            {{Field::ID, "ABC00001"},
             {Field::Handle, "ソ表ソ表ソ表ソ表ソ表ソ表"},   // 24 bytes
             {Field::Memo1, std::string(79, 'x') + "\x83"}, // cut lead byte at the end
             {Field::Memo2, "\x87\x90|\xEE\xEF|\x85\x40|\x80|\xA0|\xFD\xFE\xFF|\xB1\xB2|\xF0\x40"},
             {Field::Memo3, std::string("\t\r\n\\\"/", 6) + std::string(1, '\0') + "\x01\x7F"},
             {Field::Memo4, "\x83\n\x83\\n\x83\t\x83"},
             {Field::Memo5, "\x85"
                            "A\x81\x5C\x5C"},
             {Field::Memo6, std::string(80, '\\')},
             {Field::Memo7, std::string(40, '\x82') + std::string(40, '\xA0')},
             {Field::FirstRegist, "2024/12/31 23:59:59 +0900"},
             {Field::LastPick, std::string(24, '\xDF')}}),
        Record({{Field::ID, "abc00001"}, {Field::Handle, "second of the ID"}}),
        Record({{Field::ID, "ZZZ99999"}}),
    };
    const std::string source = Dir.File("source.dat");
    Save(source, records);
    for (const std::string format : {"tsv", "json"})
        for (const bool raw : {false, true}) {
            SCOPED_TRACE(format + (raw ? " --raw" : ""));
            std::vector<std::string> listArgs = {"list", "--format", format, "--data", source};
            if (raw)
                listArgs.push_back("--raw");
            const CliRun list = RunCli(listArgs);
            ASSERT_EQ(list.Status, 0) << list.Err;
            const std::string listed = Dir.File("listed." + format);
            WriteAll(listed, list.Out);

            // Into an empty file: every record added with every byte.
            const std::string target = Dir.File("target.dat");
            Save(target, {});
            std::vector<std::string> importArgs = {"import", listed, "--data", target};
            if (raw)
                importArgs.push_back("--raw");
            CliRun r = RunCli(importArgs);
            EXPECT_EQ(r.Status, 0) << r.Err;
            const auto kept = ListBackups(target);
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(r.Err, BackupNote(target, kept[0].Path));
            EXPECT_EQ(r.Out.substr(r.Out.rfind("added ")), "added 3, updated 0, unchanged 0\n");
            EXPECT_EQ(ReadAll(target), ReadAll(source));

            // Into the file it came from: nothing to do, nothing written.
            importArgs[3] = source;
            const std::string before = ReadAll(source);
            r = RunCli(importArgs);
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(r.Out, "added 0, updated 0, unchanged 3\n");
            EXPECT_EQ(ReadAll(source), before);
        }
}

TEST_F(CliWrite, BackupsAndRestore) {
    Save(Data, ThreeMembers());
    const std::string notData = Dir.File("junk.dat");
    WriteAll(notData, std::string(700, 'x'));
    std::filesystem::create_directory(Dir.File("folder"));

    // Without backups: said on standard error, and done.
    CliRun r = RunCli({"backups", Data});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "no backups of " + Data + "\n");
    struct Bad {
        std::string File, Err;
    } bad[] = {
        {Dir.File("none.dat"), "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + Dir.File("none.dat") + "]がありません。\n" +
                                   "no backups of " + Dir.File("none.dat") + "\n"},
        {Dir.File("folder"), "ﾃﾞｰﾀﾌｧｲﾙ[" + Dir.File("folder") + "]はﾌｫﾙﾀﾞです。\n"},
        {notData, "[" + notData + "]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。\n"},
    };
    for (const Bad& b : bad) {
        r = RunCli({"backups", b.File});
        EXPECT_EQ(r.Status, 1) << b.File;
        EXPECT_EQ(r.Out, "") << b.File;
        EXPECT_EQ(r.Err, b.Err) << b.File;
    }

    // Two changes give two backups, newest first.
    const std::string original = ReadAll(Data);
    ASSERT_EQ(RunCli({"delete", "ABC00001", "--all", "--data", Data}).Status, 0);
    const std::string afterDelete = ReadAll(Data);
    ASSERT_EQ(RunCli({"add", "NEW00001", "--data", Data}).Status, 0);
    r = RunCli({"backups", Data});
    EXPECT_EQ(r.Status, 0) << r.Err;
    const auto backups = ListBackups(Data);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(ReadAll(backups[1].Path), original);
    EXPECT_EQ(ReadAll(backups[0].Path), afterDelete);
    EXPECT_NE(r.Out.find("\t3\t" + std::to_string(original.size()) + "\t" + backups[1].Path + "\n"),
              std::string::npos)
        << r.Out;

    // The oldest back, named as backups lists it: the file it replaces is kept in turn.
    const std::string current = ReadAll(Data);
    r = RunCli({"restore", Data, backups[1].Path});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "restored " + backups[1].Path + ": added 2, removed 1, changed 0, unchanged 1\n");
    EXPECT_EQ(ReadAll(Data), original);
    const auto after = ListBackups(Data);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(ReadAll(after[0].Path), current);
    EXPECT_EQ(r.Err, BackupNote(Data, after[0].Path));

    // By its name alone; restoring what the file holds writes nothing.
    const std::string name = std::filesystem::path(after[0].Path).filename();
    r = RunCli({"restore", Data, name});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadAll(Data), current);
    r = RunCli({"restore", Data, name});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "unchanged: [" + Data + "] already holds what [" + after[0].Path + "] holds\n");

    // A data file that is gone comes back.
    std::filesystem::remove(Data);
    r = RunCli({"restore", Data, after[1].Path});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ReadAll(Data), ReadAll(after[1].Path));

    // What cannot be restored leaves the file.
    const std::string kept = ReadAll(Data);
    for (const auto& [backup, err] : std::vector<std::pair<std::string, std::string>>{
             {notData, "[" + notData + "]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。\n"},
             {Dir.File("none.dat"), "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + Dir.File("none.dat") + "]がありません。\n"},
             {Dir.File("folder"), "ﾃﾞｰﾀﾌｧｲﾙ[" + Dir.File("folder") + "]はﾌｫﾙﾀﾞです。\n"},
         }) {
        r = RunCli({"restore", Data, backup});
        EXPECT_EQ(r.Status, 1) << backup;
        EXPECT_EQ(r.Err, err);
        EXPECT_EQ(ReadAll(Data), kept);
    }
    r = RunCli({"restore", Dir.File("folder"), after[1].Path});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "ﾃﾞｰﾀﾌｧｲﾙ[" + Dir.File("folder") + "]はﾌｫﾙﾀﾞです。\n");
}

// A data file that is no file: a folder, a FIFO and a missing file each said as what it is,
// by readers and writers alike.
TEST_F(CliWrite, WhatTheDataFileIsInstead) {
    std::filesystem::create_directory(Dir.File("folder"));
    ASSERT_EQ(::mkfifo(Dir.File("fifo").c_str(), 0600), 0);
    const struct {
        std::string Path, Err;
    } files[] = {
        {Dir.File("none.dat"), "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + Dir.File("none.dat") + "]がありません。\n"},
        {Dir.File("folder"), "ﾃﾞｰﾀﾌｧｲﾙ[" + Dir.File("folder") + "]はﾌｫﾙﾀﾞです。\n"},
        {Dir.File("fifo"),
         "ﾃﾞｰﾀﾌｧｲﾙ[" + Dir.File("fifo") + "]はFIFOです。通常のﾌｧｲﾙではありません。\n"},
    };
    for (const auto& f : files)
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"list"},
                                                   {"add", "ABC00001"},
                                                   {"set", "ABC00001", "memo1", "x"},
                                                   {"delete", "ABC00001"}}) {
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--data", f.Path});
            const CliRun r = RunCli(all);
            EXPECT_EQ(r.Status, 1) << args[0] << " " << f.Path;
            EXPECT_EQ(r.Out, "") << args[0] << " " << f.Path;
            EXPECT_EQ(r.Err, f.Err) << args[0] << " " << f.Path;
        }
    EXPECT_FALSE(std::filesystem::exists(Dir.File("none.dat")));
    CliRun r = RunCli({"pick", Dir.File("fifo"), "--data", Dir.File("none.dat")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "ﾌｧｲﾙ[" + Dir.File("fifo") + "]はFIFOです。通常のﾌｧｲﾙではありません。\n");
}

// Another writer of this project changes the file while a command waits for its turn: the
// command's change is made on that version, and neither change is lost.
TEST_F(CliWrite, ChangesMadeOnTheVersionAnotherWriterPutInPlace) {
    const std::string list = Dir.File("in.tsv");
    WriteAll(list, "IMP00001\tImported\t\t\t\t\t\t\t\t\t\n");
    const std::string other = "OTH00001\tOther\t\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp + "\n";
    struct Case {
        std::vector<std::string> Args;
        std::string After; // with the other writer's record
    } cases[] = {
        {{"add", "NEW00001", "New"},
         kTaro + kJiro + "NEW00001\tNew\t\t\t\t\t\t\t\t<now>\t<now>\n" + other + kHanako},
        {{"set", "XYZ00002", "memo1", "x"},
         kTaro + kJiro + other + "XYZ00002\tHanako\tx\t\t\t\t\t\t\t" + kStamp + "\t" + kStamp +
             "\n"},
        {{"delete", "ABC00001", "--all"}, other + kHanako},
        {{"import", list},
         kTaro + kJiro + "IMP00001\tImported\t\t\t\t\t\t\t\t\t\n" + other + kHanako},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        Save(Data, ThreeMembers());
        WriterLock lock;
        ASSERT_EQ(lock.Acquire(Data, std::chrono::milliseconds(1000)), 0);
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"--data", Data});
        CliRun r;
        std::thread command([&] { r = RunCli(args); });
        // The other writer's version, put in place while it holds the lock.
        std::vector<TIdRecord> changed = ThreeMembers();
        changed.push_back(Member("OTH00001", "Other"));
        Save(Data, changed);
        lock.Release();
        command.join();
        EXPECT_EQ(r.Status, 0) << r.Err;
        EXPECT_EQ(NowAsMark(Lines(Data)), c.After);
    }
}

// On a full disk a writing command says so, naming the file, and the file stays as it was.
TEST_F(CliWrite, FullDiskChangesNothing) {
    const std::string full = Dir.File("full");
    std::filesystem::create_directory(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << std::strerror(errno);
    struct Unmount {
        std::string Path;
        ~Unmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{full};
    const std::string data = full + "/ids.dat";
    std::vector<TIdRecord> many = ThreeMembers();
    for (int i = 0; i < 20; ++i)
        many.push_back(Member("MNY" + std::to_string(10000 + i), "m"));
    Save(data, many);
    // The rest of the file system taken.
    WriteAll(full + "/filler", std::string(64 * 1024, 'f'));
    const std::string list = Dir.File("in.tsv");
    WriteAll(list, "IMP00001\tImported\t\t\t\t\t\t\t\t\t\n");
    const std::string backup = Dir.File("backup.dat");
    Save(backup, ThreeMembers());
    const std::string before = ReadAll(data);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"add", "NEW00001"},
             {"set", "XYZ00002", "memo1", "x"},
             {"delete", "ABC00001"},
             {"import", list},
             {"restore", data, backup},
         }) {
        std::vector<std::string> all = args;
        if (args[0] != "restore")
            all.insert(all.end(), {"--data", data});
        const CliRun r = RunCli(all);
        EXPECT_EQ(r.Status, 1) << args[0];
        EXPECT_EQ(r.Out, "") << args[0];
        EXPECT_EQ(r.Err.rfind(data + ": ", 0), 0u) << r.Err;
        EXPECT_NE(r.Err.find("ﾃﾞｨｽｸがいっぱいです"), std::string::npos) << r.Err;
        EXPECT_EQ(ReadAll(data), before) << args[0];
    }
}
