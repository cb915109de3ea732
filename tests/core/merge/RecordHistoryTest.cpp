// A record's values in every kept version: the file, then its backups newest first, then the
// conflict copies moved among them; each record of the ID (letter case aside), and none where
// the version lacks it.
#include "core/merge/RecordHistory.h"
#include "core/lineage/ContentHash.h"
#include "core/lineage/LineageRecords.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/text/Stamp.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

using namespace quorix;
using namespace quorix::test;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::FirstRegist, "2020/01/02 3:04:05");
    r.Set(Field::LastPick, "2020/01/02 3:04:05");
    return r;
}

void Write(const std::string& path, const std::vector<TIdRecord>& recs) {
    TIdStore store;
    for (const TIdRecord& r : recs)
        store.Insert(r);
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
}

std::vector<std::string> Handles(const HistoryVersion& v) {
    std::vector<std::string> out;
    for (const TIdRecord& r : v.Records)
        out.emplace_back(r.Handle());
    return out;
}

TEST(RecordHistory, ListsTheFileItsBackupsAndMovedCopies) {
    TempDir dir;
    const std::string data = dir.File("IDHANDLE.DAT");
    const std::time_t t = std::time(nullptr);
    std::tm now{};
    ::localtime_r(&t, &now);
    Write(data, {Rec("ABC00001", "oldest"), Rec("XYZ00009", "x")});
    ASSERT_TRUE(KeepBackup(data, now).Ok());
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    Write(data, {Rec("ABC00001", "older"), Rec("ABC00001", "second")});
    ASSERT_TRUE(KeepBackup(data, now).Ok());
    Write(data, {Rec("ABC00001", "now")});
    const std::string folder = BackupFolder(data);
    Write(folder + "/IDHANDLE.sync-conflict-20250101-000000-DEV.DAT", {Rec("XYZ00009", "x")});
    WriteAll(folder + "/IDHANDLE.sync-conflict-20250101-000001-DEV.DAT", "not a data file");

    // The file's version as a writer recorded it: its time (in microseconds) and writer.
    std::tm placed{};
    placed.tm_year = 2024 - 1900;
    placed.tm_mon = 0;
    placed.tm_mday = 2;
    placed.tm_hour = 3;
    placed.tm_min = 4;
    placed.tm_sec = 5;
    placed.tm_isdst = -1;
    LineageEntry e;
    e.Version = *HashFile(data);
    e.Time = static_cast<std::int64_t>(std::mktime(&placed)) * 1000000 + 123456;
    e.Writer = "0123456789abcdef";
    ASSERT_TRUE(RecordLineage(data, folder, e).Ok());

    const auto versions = RecordHistory(data, "abc00001");
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_TRUE(versions[0].Current);
    EXPECT_EQ(versions[0].Path, data);
    EXPECT_EQ(Handles(versions[0]), std::vector<std::string>{"now"});
    EXPECT_EQ(versions[0].Writer, "0123456789abcdef");
    EXPECT_EQ(versions[0].When, FormatStamp(placed));
    EXPECT_EQ(Handles(versions[1]), (std::vector<std::string>{"older", "second"}));
    EXPECT_EQ(Handles(versions[2]), std::vector<std::string>{"oldest"});
    EXPECT_TRUE(versions[3].Records.empty()); // the copy lacks the ID
    for (std::size_t i = 1; i < versions.size(); ++i) {
        EXPECT_FALSE(versions[i].Current);
        EXPECT_EQ(versions[i].Writer, "-"); // written without lineage: the file's own time
        EXPECT_FALSE(versions[i].When.empty());
    }
}

} // namespace
