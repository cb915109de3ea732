// Saves that meet other writers: a version put in place at each step of a save, writers of
// this program taking turns, a file missing halfway through a sync tool's replace.
#include "core/store/SaveRound.h"
#include "core/merge/DataFileUpdate.h"
#include "core/merge/RecordMerge.h"
#include "core/store/Backups.h"
#include "core/store/WriterLock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <string>
#include <thread>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle = {}) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    return r;
}

void WriteFile(const std::string& path, const std::vector<TIdRecord>& records) {
    TIdStore s;
    LoadRecords(s, records);
    ASSERT_TRUE(SaveDataFile(path, s).Ok());
}

std::set<std::string> IdsOf(const std::string& path) {
    TIdStore s;
    EXPECT_TRUE(LoadDataFile(path, s).Ok()) << path;
    std::set<std::string> ids;
    for (const auto& r : StoreRecords(s))
        ids.insert(std::string(r.ID()));
    return ids;
}

// Another writer (a sync tool) renaming its version in, as such tools do.
void RenameIn(const std::string& path, const std::vector<TIdRecord>& records) {
    const std::string tmp = path + ".sync-tmp";
    WriteFile(tmp, records);
    ASSERT_EQ(::rename(tmp.c_str(), path.c_str()), 0);
}

class SaveRace : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        Path = Dir.File("members.dat");
        WriteFile(Path, {Rec("AAA00001", "base")});
    }
    void TearDown() override { SetSaveStepHookForTesting(nullptr); }
    TempDir Dir;
    std::string Path;
};

TEST_P(SaveRace, AVersionPutInPlaceDuringTheSaveIsMergedAndKept) {
    const std::string step = GetParam();
    SetSaveStepHookForTesting([&](const char* at) {
        if (step == at) {
            RenameIn(Path, {Rec("AAA00001", "base"), Rec("SYN00001", "theirs")});
            SetSaveStepHookForTesting(nullptr);
        }
    });
    const UpdateResult u = UpdateDataFile(Path, [](TIdStore& s) {
        s.Insert(Rec("OUR00001", "ours"));
        return true;
    });
    ASSERT_TRUE(u.Ok()) << u.Message;
    EXPECT_EQ(IdsOf(Path), (std::set<std::string>{"AAA00001", "OUR00001", "SYN00001"}));
    ASSERT_EQ(u.OtherVersions.size(), 1u);
    EXPECT_EQ(IdsOf(u.OtherVersions[0]), (std::set<std::string>{"AAA00001", "SYN00001"}));
}

TEST_P(SaveRace, AVersionPutInPlaceDuringASplicedSaveIsMergedAndKept) {
    // The file is in ID order: the change is spliced into its bytes, and the merge with the
    // other version takes the records of that spliced version.
    const std::string step = GetParam();
    SetSaveStepHookForTesting([&](const char* at) {
        if (step == at) {
            RenameIn(Path, {Rec("AAA00001", "base"), Rec("SYN00001", "theirs")});
            SetSaveStepHookForTesting(nullptr);
        }
    });
    const UpdateResult u = EditDataFile(Path, [](RecordList& records) {
        records.Insert(Rec("OUR00001", "ours"));
        return true;
    });
    ASSERT_TRUE(u.Ok()) << u.Message;
    EXPECT_EQ(IdsOf(Path), (std::set<std::string>{"AAA00001", "OUR00001", "SYN00001"}));
    ASSERT_EQ(u.OtherVersions.size(), 1u);
    EXPECT_EQ(IdsOf(u.OtherVersions[0]), (std::set<std::string>{"AAA00001", "SYN00001"}));
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, SaveRace, ::testing::Values("written", "backup"));

TEST(SaveRound, AFileMissingHalfwayThroughAReplaceIsWaitedForAndMerged) {
    TempDir dir;
    const std::string path = dir.File("members.dat");
    WriteFile(path, {Rec("AAA00001")});
    const FileStamp loaded = FileStamp::Of(path);
    ::unlink(path.c_str()); // the sync tool's first step
    std::thread tool([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        RenameIn(path, {Rec("AAA00001"), Rec("SYN00001")}); // and its second
    });
    TIdStore ours;
    LoadRecords(ours, {Rec("AAA00001"), Rec("OUR00001")});
    const SaveRoundResult r = SaveOverVersion(path, ours, loaded);
    tool.join();
    ASSERT_TRUE(r.Ok()) << r.Message;
    ASSERT_FALSE(r.OtherVersion.empty());
    EXPECT_EQ(IdsOf(r.OtherVersion), (std::set<std::string>{"AAA00001", "SYN00001"}));
    EXPECT_EQ(IdsOf(path), (std::set<std::string>{"AAA00001", "OUR00001"}));
}

TEST(SaveRound, WritersOfThisProgramTakeTurnsAndLoseNoRecord) {
    TempDir dir;
    const std::string path = dir.File("members.dat");
    WriteFile(path, {});
    constexpr int kEach = 100;
    std::atomic<int> failures{0};
    auto writer = [&](char letter) {
        for (int i = 0; i < kEach; ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "%cAA%05d", letter, i);
            const UpdateResult u = UpdateDataFile(path, [&](TIdStore& s) {
                s.Insert(Rec(id));
                return true;
            });
            if (!u.Ok())
                ++failures;
        }
    };
    std::thread a(writer, 'A'), b(writer, 'B');
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(IdsOf(path).size(), 2u * kEach);
}

TEST(SaveRound, ASecondWriterWaitsForTheLockAndThenSaysSo) {
    TempDir dir;
    const std::string path = dir.File("members.dat");
    WriteFile(path, {});
    WriterLock held;
    ASSERT_EQ(held.Acquire(path, std::chrono::milliseconds(0)), 0);
    UpdateOptions quick;
    quick.LockWait = std::chrono::milliseconds(50);
    const UpdateResult u = UpdateDataFile(
        path, [](TIdStore&) { return true; }, quick);
    EXPECT_FALSE(u.Ok());
    EXPECT_NE(u.Message.find(path), std::string::npos) << u.Message;
    EXPECT_NE(u.Message.find("書き込み中"), std::string::npos) << u.Message;
}

} // namespace
