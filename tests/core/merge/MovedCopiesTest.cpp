// Conflict copies moved into the backup folder are kept as backups are: the last 10 moved in
// and the first of each of the last 30 days; other files there are left alone.
#include "core/merge/ConflictCopies.h"
#include "core/store/Backups.h"
#include "core/store/Recovery.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace quorix;
using namespace quorix::test;

namespace {

TEST(MovedCopies, RotateAsBackupsDo) {
    TempDir dir;
    const std::string data = dir.File("IDHANDLE.DAT");
    const std::string folder = BackupFolder(data);
    std::filesystem::create_directories(folder);
    std::vector<std::string> copies;
    for (int i = 0; i < 15; ++i) {
        // Moved in one after another: the order is the order of moving, not of the names.
        char name[80];
        std::snprintf(name, sizeof name, "IDHANDLE.sync-conflict-20250101-0000%02d-DEV.DAT",
                      59 - i);
        WriteAll(folder + "/" + name, "copy");
        copies.push_back(name);
        // File times move on with the kernel's coarse clock: a tick apart each.
        std::this_thread::sleep_for(std::chrono::milliseconds(12));
    }
    WriteAll(folder + "/IDHANDLE.DAT.20250101-000000.000001", "a backup");
    WriteAll(folder + "/notes.txt", "not ours");
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    ::localtime_r(&t, &now);
    const auto removed = RotateMovedCopies(data, now);
    // The first moved in is the first of today's: kept with the 10 newest.
    EXPECT_EQ(removed.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + copies[0]));
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + copies[static_cast<std::size_t>(i)]))
            << copies[static_cast<std::size_t>(i)];
    for (int i = 5; i < 15; ++i)
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + copies[static_cast<std::size_t>(i)]));
    EXPECT_TRUE(std::filesystem::exists(folder + "/IDHANDLE.DAT.20250101-000000.000001"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
    // Newest first, as history lists them.
    const auto moved = MovedConflictCopies(data);
    ASSERT_EQ(moved.size(), 11u);
    EXPECT_EQ(moved.front(), folder + "/" + copies[14]);
    EXPECT_EQ(moved.back(), folder + "/" + copies[0]);
}

TEST(RecoveryAside, NamesTheFirstFreeNumber) {
    TempDir dir;
    const std::string path = dir.File("IDHANDLE.DAT.0123.recovery");
    WriteAll(path, "r");
    EXPECT_EQ(RecoveryAsideName(path), path + ".1");
    WriteAll(path + ".1", "older");
    EXPECT_EQ(RecoveryAsideName(path), path + ".2");
    EXPECT_EQ(KeepRecoveryAside(path), path + ".2");
}

} // namespace
