// quorixw-cli merge and backups: outputs, exit codes, and the files they leave.
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/text/Stamp.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorix;
using namespace quorix::test;

namespace {

struct Rec {
    std::string Id, Handle, Memo1;
};

std::string Save(const TempDir& dir, const std::string& name, const std::vector<Rec>& recs) {
    TIdStore store;
    for (const auto& r : recs) {
        TIdRecord t;
        t.Set(Field::ID, r.Id);
        t.Set(Field::Handle, r.Handle);
        t.Set(Field::Memo1, r.Memo1);
        t.Set(Field::FirstRegist, "2024/01/01 0:00:00");
        t.Set(Field::LastPick, "2024/01/01 0:00:00");
        store.Insert(t);
    }
    const std::string path = dir.File(name);
    EXPECT_TRUE(SaveDataFile(path, store).Ok());
    return path;
}

// "ID handle memo1" of each record, one a line.
std::string Records(const std::string& path) {
    TIdStore store;
    EXPECT_TRUE(LoadDataFile(path, store).Ok()) << path;
    std::string s;
    for (int i = 0; i < store.Count(); ++i) {
        const auto& r = store.RecordAt(i);
        s += std::string(r.ID()) + " " + std::string(r.Handle()) + " " + std::string(r.Memo(1)) +
             "\n";
    }
    return s;
}

class CliMerge : public ::testing::Test {
protected:
    void SetUp() override {
        Base = Save(Dir, "base.dat",
                    {{"AAA00001", "a", ""},
                     {"BBB00002", "b", ""},
                     {"CCC00003", "c", ""},
                     {"DDD00004", "d", ""}});
        // Here: AAA's handle changed, CCC deleted, DDD's memo changed, EEE added.
        File = Save(Dir, "IDHANDLE.DAT",
                    {{"aaa00001", "mine", ""},
                     {"BBB00002", "b", ""},
                     {"DDD00004", "d", "here"},
                     {"EEE00005", "e", ""}});
        // There: AAA's handle and memo changed, DDD deleted, FFF added.
        Other = Save(Dir, "other.dat",
                     {{"AAA00001", "theirs", "memo"},
                      {"BBB00002", "b", ""},
                      {"CCC00003", "c", ""},
                      {"FFF00006", "f", ""}});
    }
    TempDir Dir;
    std::string Base, File, Other;
};

TEST_F(CliMerge, MergesWithABaseAndReportsConflicts) {
    const std::string base = ReadAll(Base), other = ReadAll(Other), before = ReadAll(File);
    const CliRun r = RunCli({"merge", "--base", Base, File, Other});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "base base.dat\n"
                     "kept 3, added 1, deleted 0, merged 1, conflicts 2\n"
                     "aaa00001\tHandle\tmine\ttheirs\tchanged on both\n"
                     "DDD00004\tdeleted\n");
    EXPECT_EQ(Records(File), "aaa00001 mine memo\n"
                             "BBB00002 b \n"
                             "DDD00004 d here\n"
                             "EEE00005 e \n"
                             "FFF00006 f \n");
    EXPECT_EQ(ReadAll(Base), base);
    EXPECT_EQ(ReadAll(Other), other);
    // The replaced file is kept, and named on standard error as every writer names it.
    const auto backups = ListBackups(File);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadAll(backups[0].Path), before);
    EXPECT_EQ(r.Err,
              "ﾃﾞｰﾀﾌｧｲﾙ[" + File + "]の前の版をﾊﾞｯｸｱｯﾌﾟ[" + backups[0].Path + "]に残しました。\n");
}

// A record deleted there and untouched here goes, and is listed after the conflicts.
TEST_F(CliMerge, ListsTheRecordsItRemoves) {
    const std::string cut = Save(Dir, "cut.dat", {{"AAA00001", "theirs", "memo"}});
    const CliRun r = RunCli({"merge", "--base", Base, File, cut});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "base base.dat\n"
                     "kept 2, added 0, deleted 1, merged 1, conflicts 2\n"
                     "aaa00001\tHandle\tmine\ttheirs\tchanged on both\n"
                     "DDD00004\tdeleted\n"
                     "BBB00002\tremoved\n");
    EXPECT_EQ(Records(File), "aaa00001 mine memo\n"
                             "DDD00004 d here\n"
                             "EEE00005 e \n");
}

// No lineage links the two files: nothing is taken for deleted or for changed on one side.
// Every field that differs is a conflict with both values, the newer file's (OTHER, written
// last) in the record, and the records of one side only are listed.
TEST_F(CliMerge, WithoutABaseKeepsEveryIdAndEveryValue) {
    const CliRun r = RunCli({"merge", File, Other});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "base none\n"
                     "kept 3, added 2, deleted 0, merged 1, conflicts 1\n"
                     "aaa00001\tHandle\ttheirs\tmine\tdiffers\n"
                     "aaa00001\tMemo1\tmemo\t\tdiffers\n"
                     "DDD00004\tonly here\n"
                     "EEE00005\tonly here\n"
                     "CCC00003\tonly there\n"
                     "FFF00006\tonly there\n");
    EXPECT_EQ(Records(File), "aaa00001 theirs memo\n"
                             "BBB00002 b \n"
                             "CCC00003 c \n"
                             "DDD00004 d here\n"
                             "EEE00005 e \n"
                             "FFF00006 f \n");
}

TEST_F(CliMerge, FailuresAndUsageErrorsLeaveTheFile) {
    WriteAll(Dir.File("junk.dat"), std::string(700, 'x'));
    struct Row {
        std::vector<std::string> Args;
        int Status;
    };
    const std::string missing = Dir.File("missing.dat"), junk = Dir.File("junk.dat");
    for (const Row& row : std::vector<Row>{
             {{"merge", File, missing}, 1},
             {{"merge", File, junk}, 1},
             {{"merge", "--base", missing, File, Other}, 1},
             {{"merge", missing, Other}, 1},
             {{"merge", File}, 0}, // no conflict copies: said on standard error
             {{"merge", File, Other, Base}, 2},
             {{"merge", "--base"}, 2},
             {{"merge", "--theirs", File, Other}, 2},
         }) {
        const std::string before = ReadAll(File);
        const CliRun r = RunCli(row.Args);
        EXPECT_EQ(r.Status, row.Status) << row.Args.back();
        EXPECT_EQ(r.Out, "") << row.Args.back();
        EXPECT_NE(r.Err, "") << row.Args.back();
        EXPECT_EQ(ReadAll(File), before) << row.Args.back();
    }
    struct stat st {};
    EXPECT_NE(::stat(missing.c_str(), &st), 0);
}

TEST_F(CliMerge, BackupsAreListedNewestFirst) {
    ASSERT_EQ(RunCli({"merge", File, Other}).Status, 0);
    const std::string more = Save(Dir, "more.dat", {{"GGG00007", "g", ""}});
    ASSERT_EQ(RunCli({"merge", File, more}).Status, 0);
    // A merge that brings nothing writes nothing, and keeps no backup.
    ASSERT_EQ(RunCli({"merge", File, more}).Status, 0);
    const CliRun r = RunCli({"backups", File});
    EXPECT_EQ(r.Status, 0) << r.Err;
    const auto list = ListBackups(File);
    ASSERT_EQ(list.size(), 2u);
    std::string want;
    for (const auto& b : list) {
        char line[512];
        std::snprintf(line, sizeof line, "%s\t%lld\t%lld\t%s\n", FormatStamp(b.Time).c_str(),
                      static_cast<long long>(b.Records), static_cast<long long>(b.Size),
                      b.Path.c_str());
        want += line;
    }
    EXPECT_EQ(r.Out, want);
    EXPECT_EQ(list[0].Records, 6); // the file after the first merge
    EXPECT_EQ(list[1].Records, 4);
    EXPECT_EQ(RunCli({"backups"}).Status, 2);
}

} // namespace
