// quorixw-cli merge FILE: sync tools' conflict copies folded in and put away; and writers of
// this program running at once on one file.
#include "core/merge/RecordMerge.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

using namespace quorix;
using namespace quorix::test;

namespace {

void SaveIds(const std::string& path, const std::vector<std::string>& ids) {
    TIdStore store;
    for (const auto& id : ids) {
        TIdRecord r;
        r.Set(Field::ID, id);
        r.Set(Field::FirstRegist, "2026/12/01 9:00:00");
        store.Insert(r);
    }
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
}

std::set<std::string> IdsOf(const std::string& path) {
    TIdStore store;
    EXPECT_TRUE(LoadDataFile(path, store).Ok()) << path;
    std::set<std::string> ids;
    for (const auto& r : StoreRecords(store))
        ids.insert(std::string(r.ID()));
    return ids;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

TEST(CliConflictCopies, EachToolsCopyIsMergedAndPutAway) {
    const std::vector<std::string> copies{
        "members.sync-conflict-20261216-051949-QCGM64X.dat",
        "members (conflicted copy 2026-12-16 051949).dat",
        "members (HOST's conflicted copy 2026-12-16).dat",
    };
    for (const std::string& name : copies) {
        TempDir dir;
        const std::string data = dir.File("members.dat");
        SaveIds(data, {"AAA00001"});
        SaveIds(dir.File(name), {"AAA00001", "BBB00002"});
        // Names that only look alike stay where they are.
        SaveIds(dir.File("members.sync-conflict-2026.dat"), {"XXX00001"});
        SaveIds(dir.File("others (conflicted copy 2026-12-16 051949).dat"), {"XXX00002"});

        const CliRun r = RunCli({"merge", data});
        EXPECT_EQ(r.Status, 0) << name << ": " << r.Err;
        EXPECT_NE(r.Out.find("merged " + dir.File(name)), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("added 1"), std::string::npos) << r.Out;
        EXPECT_EQ(IdsOf(data), (std::set<std::string>{"AAA00001", "BBB00002"})) << name;
        EXPECT_FALSE(Exists(dir.File(name))) << name;
        EXPECT_TRUE(Exists(BackupFolder(data) + "/" + name)) << name;
        EXPECT_TRUE(Exists(dir.File("members.sync-conflict-2026.dat")));
        EXPECT_TRUE(Exists(dir.File("others (conflicted copy 2026-12-16 051949).dat")));
    }
}

TEST(CliConflictCopies, ACopyThatDoesNotLoadIsLeftAndNamed) {
    TempDir dir;
    const std::string data = dir.File("members.dat");
    SaveIds(data, {"AAA00001"});
    const std::string broken = dir.File("members.sync-conflict-20261216-051949-ABCDEFG.dat");
    WriteAll(broken, "not a data file at all");
    const CliRun r = RunCli({"merge", data});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(broken), std::string::npos) << r.Err;
    EXPECT_TRUE(Exists(broken));
    EXPECT_EQ(IdsOf(data), (std::set<std::string>{"AAA00001"}));
}

TEST(CliConflictCopies, TheSettingsFilesCopiesAreKeptInTheBackupFolder) {
    TempDir dir;
    const std::string data = dir.File("members.dat");
    SaveIds(data, {"AAA00001"});
    SaveIds(dir.File("members (conflicted copy 2026-12-16 051949).dat"), {"BBB00002"});
    const std::string ini = dir.File("members.sync-conflict-20261216-051949-QCGM64X.ini");
    WriteAll(dir.File("members.ini"), "[Window]\n");
    WriteAll(ini, "[Window]\nPos.Left=3\n");
    ASSERT_EQ(RunCli({"merge", data}).Status, 0);
    EXPECT_FALSE(Exists(ini));
    EXPECT_EQ(ReadAll(BackupFolder(data) + "/" + std::filesystem::path(ini).filename().string()),
              "[Window]\nPos.Left=3\n");
    EXPECT_EQ(ReadAll(dir.File("members.ini")), "[Window]\n");
}

TEST(CliConcurrentWriters, TwoMergeLoopsOnOneFileLoseNoRecord) {
    TempDir dir;
    const std::string data = dir.File("data.dat");
    SaveIds(data, {});
    constexpr int kEach = 100;
    auto loop = [&](char letter) {
        for (int i = 0; i < kEach; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "%cQQ%05d", letter, i);
            const std::string other = dir.File(std::string(id) + ".dat");
            SaveIds(other, {id});
            const CliRun r = RunCli({"merge", data, other});
            EXPECT_EQ(r.Status, 0) << r.Err;
        }
    };
    std::thread a(loop, 'A'), b(loop, 'B');
    a.join();
    b.join();
    EXPECT_EQ(IdsOf(data).size(), 2u * kEach);
}

} // namespace
