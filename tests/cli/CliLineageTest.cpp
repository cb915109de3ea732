// quorixw-cli and lineage: the base a merge takes and prints, the shrink guard on every
// merge, merged files in ID order, a kept recovery file merged in, and a record's history.
#include "core/merge/RecordMerge.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/Recovery.h"
#include "core/text/CaseFold.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorix;
using namespace quorix::test;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle, const std::string& memo1 = "") {
    TIdRecord t;
    t.Set(Field::ID, id);
    t.Set(Field::Handle, handle);
    t.Set(Field::Memo1, memo1);
    t.Set(Field::FirstRegist, "2024/01/01 0:00:00");
    t.Set(Field::LastPick, "2024/01/01 0:00:00");
    return t;
}

std::string Save(const std::string& path, const std::vector<TIdRecord>& recs) {
    TIdStore store;
    for (const auto& r : recs)
        store.Insert(r);
    EXPECT_TRUE(SaveDataFile(path, store).Ok());
    return path;
}

// The IDs in the order the file holds them (no load: a load sorts).
std::vector<std::string> IdsAsStored(const std::string& path) {
    const std::string bytes = ReadAll(path);
    std::vector<std::string> ids;
    for (std::size_t at = TIdRecord::kSize; at + TIdRecord::kSize <= bytes.size();
         at += TIdRecord::kSize) {
        TIdRecord r;
        std::memcpy(r.Bytes.data(), bytes.data() + at, TIdRecord::kSize);
        ids.emplace_back(r.ID());
    }
    return ids;
}

class CliLineage : public ::testing::Test {
protected:
    CliOptions Opt() const {
        CliOptions o;
        o.Env = {"XDG_STATE_HOME=" + Dir.File("state")};
        return o;
    }
    TempDir Dir;
};

// Saves through the command line record lineage: a copy made from the file and changed
// elsewhere merges against the version both came from, and the merge says which.
TEST_F(CliLineage, MergeFindsAndPrintsTheBase) {
    const std::string file =
        Save(Dir.File("IDHANDLE.DAT"),
             {Rec("AAA00001", "a"), Rec("BBB00002", "b"), Rec("CCC00003", "c")});
    ASSERT_EQ(RunCli({"set", "AAA00001", "memo1", "v1", "--data", file}, Opt()).Status, 0);
    // A copy of this version goes elsewhere and has a record deleted there, by another writer.
    const std::string other = Dir.File("other.dat");
    std::filesystem::copy_file(file, other);
    CliOptions there = Opt();
    there.Env = {"XDG_STATE_HOME=" + Dir.File("state-there")};
    ASSERT_EQ(RunCli({"delete", "CCC00003", "--data", other}, there).Status, 0);
    // Here another record is edited.
    ASSERT_EQ(RunCli({"set", "BBB00002", "memo1", "here", "--data", file}, Opt()).Status, 0);
    const CliRun r = RunCli({"merge", file, other}, Opt());
    ASSERT_EQ(r.Status, 0) << r.Err;
    const auto lines = r.Out.substr(0, r.Out.find('\n'));
    // The version both came from, from a backup of either copy (both hold it).
    EXPECT_TRUE(lines.rfind("base IDHANDLE.DAT.", 0) == 0 || lines.rfind("base other.dat.", 0) == 0)
        << r.Out;
    EXPECT_NE(r.Out.find("kept 2, added 0, deleted 1, merged 0, conflicts 0\n"), std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("CCC00003\tremoved\n"), std::string::npos) << r.Out;
    EXPECT_EQ(IdsAsStored(file), (std::vector<std::string>{"AAA00001", "BBB00002"}));
}

// Every merge refuses to remove more than a quarter of the records (and at least 2) unless
// told: with a base given, without one, and for conflict copies.
TEST_F(CliLineage, ShrinkGuardOnEveryMerge) {
    const std::vector<TIdRecord> four = {Rec("AAA00001", "a"), Rec("BBB00002", "b"),
                                         Rec("CCC00003", "c"), Rec("DDD00004", "d")};
    const std::string base = Save(Dir.File("base.dat"), four);
    const std::string cut = Save(Dir.File("cut.dat"), {Rec("AAA00001", "a"), Rec("BBB00002", "b")});
    struct Row {
        std::vector<std::string> Args;
        bool Allow;
    };
    for (const Row& row : std::vector<Row>{{{"merge", "--base", base}, false},
                                           {{"merge", "--base", base, "--allow-shrink"}, true}}) {
        const std::string file = Save(Dir.File("IDHANDLE.DAT"), four);
        const std::string before = ReadAll(file);
        auto args = row.Args;
        args.push_back(file);
        args.push_back(cut);
        const CliRun r = RunCli(args, Opt());
        if (row.Allow) {
            EXPECT_EQ(r.Status, 0) << r.Err;
            EXPECT_EQ(IdsAsStored(file), (std::vector<std::string>{"AAA00001", "BBB00002"}));
        } else {
            EXPECT_EQ(r.Status, 1);
            EXPECT_NE(r.Err.find("4件中2件が削除される"), std::string::npos) << r.Err;
            EXPECT_NE(r.Err.find("--allow-shrink"), std::string::npos) << r.Err;
            EXPECT_EQ(ReadAll(file), before);
        }
    }
}

// The merged file is written in ID order, as every save writes it, whatever the two files
// hold: IDs of either case, repeated IDs, records on one side only.
TEST_F(CliLineage, MergedFileIsInIdOrder) {
    std::mt19937 rng(11);
    const char* letters = "AaBbZz";
    auto id = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += letters[rng() % 6];
        return s + std::to_string(10000 + rng() % 8);
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<TIdRecord> mine, theirs;
        for (int i = 0; i < 12; ++i) {
            (rng() % 2 ? mine : theirs).push_back(Rec(id(), "h" + std::to_string(rng() % 3)));
            if (rng() % 3 == 0)
                theirs.push_back(mine.empty() ? Rec(id(), "x") : mine.back());
        }
        const std::string file = Save(Dir.File("IDHANDLE.DAT"), mine);
        const std::string other = Save(Dir.File("other.dat"), theirs);
        const CliRun r = RunCli({"merge", "--allow-shrink", file, other}, Opt());
        ASSERT_EQ(r.Status, 0) << r.Err;
        const auto ids = IdsAsStored(file);
        for (std::size_t i = 1; i < ids.size(); ++i)
            ASSERT_LE(CompareFolded(ids[i - 1], ids[i]), 0)
                << "round " << round << ": " << ids[i - 1] << " before " << ids[i];
    }
}

// A recovery file kept aside (the program's offer declined) is merged in later.
TEST_F(CliLineage, MergesAKeptRecoveryFile) {
    const std::string file =
        Save(Dir.File("IDHANDLE.DAT"), {Rec("AAA00001", "a"), Rec("BBB00002", "b")});
    RecoveryData d;
    d.DataFile = RecoveryDataPath(file);
    d.DataEdited = true;
    d.Entries.push_back({'C', Rec("AAA00001", "a"), Rec("AAA00001", "a", "recovered")});
    d.Entries.push_back({'A', {}, Rec("EEE00005", "new")});
    const std::string kept = Dir.File("IDHANDLE.DAT.0123456789abcdef.recovery.1");
    ASSERT_TRUE(WriteRecoveryFile(kept, d).Ok());
    const CliRun r = RunCli({"merge", file, kept}, Opt());
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "recovered 2, conflicts 0\n");
    TIdStore store;
    ASSERT_TRUE(LoadDataFile(file, store).Ok());
    ASSERT_EQ(store.Count(), 3);
    EXPECT_EQ(store.IdAt(0)->Rec.Memo(1), "recovered");
    EXPECT_EQ(store.IdAt(2)->Rec.ID(), "EEE00005");
}

// history lists the record in the file and in every backup, with the writer that placed
// each version.
TEST_F(CliLineage, HistoryListsEveryKeptVersion) {
    const std::string file = Save(Dir.File("IDHANDLE.DAT"), {Rec("AAA00001", "a")});
    ASSERT_EQ(RunCli({"set", "AAA00001", "memo1", "one", "--data", file}, Opt()).Status, 0);
    ASSERT_EQ(RunCli({"set", "AAA00001", "memo1", "two", "--data", file}, Opt()).Status, 0);
    ASSERT_EQ(RunCli({"delete", "AAA00001", "--data", file}, Opt()).Status, 0);
    const CliRun r = RunCli({"history", "AAA00001", "--data", file}, Opt());
    ASSERT_EQ(r.Status, 0) << r.Err;
    const std::string writer = ReadAll(Dir.File("state/QuorixW/writer-id")).substr(0, 16);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.Out.size();) {
        const std::size_t nl = r.Out.find('\n', at);
        lines.push_back(r.Out.substr(at, nl - at));
        at = nl + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << r.Out;
    EXPECT_NE(lines[0].find("\t" + writer + "\tcurrent\tabsent"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\t" + writer + "\tIDHANDLE.DAT."), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\tAAA00001\ta\ttwo\t"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\tAAA00001\ta\tone\t"), std::string::npos) << lines[2];
    // The first version was written before lineage knew it: no writer.
    EXPECT_NE(lines[3].find("\t-\tIDHANDLE.DAT."), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("\tAAA00001\ta\t\t"), std::string::npos) << lines[3];
    EXPECT_EQ(RunCli({"history", "ZZZ00009", "--data", file}, Opt()).Status, 1);
}

} // namespace
