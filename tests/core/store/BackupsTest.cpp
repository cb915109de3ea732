#include "core/store/Backups.h"
#include "core/text/Stamp.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

std::tm Day(int daysFromJan1, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 1 + daysFromJan1;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    ::timegm(&t); // normalises the date
    return t;
}

BackupName Name(const std::tm& t, int seq = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "D.%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string file = buf;
    if (seq > 1)
        file += "-" + std::to_string(seq);
    BackupName n;
    EXPECT_TRUE(ReadBackupName("D", file, n)) << file;
    return n;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Backups, NamesAreReadExactly) {
    BackupName n;
    EXPECT_TRUE(ReadBackupName("D", "D.20260105-093000", n));
    EXPECT_EQ(n.Time.tm_mday, 5);
    EXPECT_TRUE(ReadBackupName("D", "D.20260105-093000-12", n));
    EXPECT_EQ(n.Sequence, 12);
    EXPECT_EQ(n.Order, 0);
    EXPECT_TRUE(ReadBackupName("D", "D.20260105-093000.000042", n));
    EXPECT_EQ(n.Order, 42);
    for (const char* bad :
         {"D.20260105-09300", "D.20260105-093000-1", "D.20260105-093000-02", "D.20260105_093000",
          "E.20260105-093000", "D.20260105-093000x", ".backup.tmpABCDEF", "D.20260105-093000.42",
          "D.20260105-093000.000000", "D.20260105-093000.00004x"})
        EXPECT_FALSE(ReadBackupName("D", bad, n)) << bad;
}

TEST(Backups, RotationKeepsTheLastTenAndTheFirstOfEachDayForThirtyDays) {
    const std::tm now = Day(60);
    // Twelve saves in one day: the two oldest go, but the day's first stays.
    std::vector<BackupName> sameDay;
    for (int s = 0; s < 12; ++s)
        sameDay.push_back(Name(Day(60, 10, 0, s)));
    EXPECT_EQ(BackupsToRemove(sameDay, now), std::vector<std::string>{sameDay[1].File});

    // One save a day for 40 days: the newest 10, then each day's first for 30 days.
    std::vector<BackupName> daily;
    std::vector<std::string> old;
    for (int d = 0; d < 40; ++d) {
        daily.push_back(Name(Day(60 - d)));
        if (d >= 30)
            old.push_back(daily.back().File);
    }
    EXPECT_EQ(Sorted(BackupsToRemove(daily, now)), Sorted(old));

    // Older days keep their first save only; several in one second count in order.
    std::vector<BackupName> mixed{Name(Day(50, 8)), Name(Day(50, 9)), Name(Day(50, 9), 2)};
    for (int s = 0; s < 10; ++s)
        mixed.push_back(Name(Day(60, 11, 0, s)));
    EXPECT_EQ(Sorted(BackupsToRemove(mixed, now)), Sorted({mixed[1].File, mixed[2].File}));
}

class BackupFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Path = Dir.File("IDHANDLE.DAT");
        Clock = std::make_shared<FixedClock>(Day(10, 9, 30, 0));
        SetCurrentClock(Clock);
        TIdRecord r;
        r.Set(Field::ID, "ABC12345");
        Store.Insert(r);
    }
    void TearDown() override { SetCurrentClock(nullptr); }
    void Add(const std::string& id) {
        TIdRecord r;
        r.Set(Field::ID, id);
        Store.Insert(r);
    }
    TempDir Dir;
    std::string Path;
    std::shared_ptr<FixedClock> Clock;
    TIdStore Store;
};

TEST_F(BackupFiles, ASaveKeepsTheReplacedFileWithItsMode) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok()); // nothing to keep yet
    struct stat st {};
    EXPECT_NE(::stat(BackupFolder(Path).c_str(), &st), 0);
    ::chmod(Path.c_str(), 0640);
    const std::string first = ReadAll(Path);
    Add("DEF12345");
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    const std::string second = ReadAll(Path);
    Add("GHI12345");
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok()); // the same second
    const std::string kept = BackupFolder(Path) + "/IDHANDLE.DAT.20260111-093000.000001";
    EXPECT_EQ(ReadAll(kept), first);
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat(BackupFolder(Path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const auto list = ListBackups(Path);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Path, BackupFolder(Path) + "/IDHANDLE.DAT.20260111-093000.000002");
    EXPECT_EQ(ReadAll(list[0].Path), second); // newest first
    EXPECT_EQ(list[0].Records, 2);
    EXPECT_EQ(list[1].Records, 1);
    EXPECT_EQ(list[1].Size, 651 * 2);
}

TEST_F(BackupFiles, TheBackupIsTheReplacedFileItselfNotACopy) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    struct stat before {};
    ASSERT_EQ(::stat(Path.c_str(), &before), 0);
    Add("DEF12345");
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    struct stat kept {};
    ASSERT_EQ(::stat(ListBackups(Path).at(0).Path.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_ino, before.st_ino);
    EXPECT_EQ(kept.st_nlink, 1u); // the data file's old name is gone
}

TEST_F(BackupFiles, ABackupThatCannotBeKeptStopsTheSaveAndNamesTheFolder) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    const std::string before = ReadAll(Path);
    const std::string elsewhere = Dir.File("elsewhere");
    ::mkdir(elsewhere.c_str(), 0700);
    // A file, and a link to a folder (another user's, say): the backups go through neither.
    const std::vector<std::function<void()>> blockers{
        [&] { WriteAll(BackupFolder(Path), "not a folder"); },
        [&] { ::symlink(elsewhere.c_str(), BackupFolder(Path).c_str()); },
    };
    for (const auto& block : blockers) {
        block();
        Add("DEF12345");
        const SaveResult s = SaveDataFileWithBackup(Path, Store);
        EXPECT_FALSE(s.Ok());
        EXPECT_EQ(s.Message.rfind("ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: ﾌｫﾙﾀﾞ[" + BackupFolder(Path) + "]", 0), 0u)
            << s.Message;
        EXPECT_EQ(ReadAll(Path), before);
        ::unlink(BackupFolder(Path).c_str());
    }
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(BackupFiles, ANarrowUmaskStillGivesAUsableUserOnlyFolder) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    const mode_t old = ::umask(0277);
    Add("DEF12345");
    const SaveResult first = SaveDataFileWithBackup(Path, Store);
    Add("GHI12345");
    const SaveResult second = SaveDataFileWithBackup(Path, Store);
    ::umask(old);
    EXPECT_TRUE(first.Ok()) << first.Message;
    EXPECT_TRUE(second.Ok()) << second.Message;
    struct stat st {};
    ASSERT_EQ(::stat(BackupFolder(Path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ListBackups(Path).size(), 2u);
}

TEST_F(BackupFiles, AnUnwritableDataFolderKeepsBackupsInTheStateFolder) {
    const quorix::test::EnvVar state("XDG_STATE_HOME", Dir.File("state"));
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    RefuseBackupsBesideForTesting(true);
    Add("DEF12345");
    const SaveResult s = SaveDataFileWithBackup(Path, Store);
    RefuseBackupsBesideForTesting(false);
    ASSERT_TRUE(s.Ok()) << s.Message;
    const auto list = ListBackups(Path);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Path.rfind(Dir.File("state") + "/QuorixW/backups/IDHANDLE.DAT.", 0), 0u)
        << list[0].Path;
    EXPECT_EQ(list[0].Records, 1);
    struct stat st {};
    ASSERT_EQ(::stat(StateBackupFolder(Path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(BackupFiles, ASaveThatChangesNothingKeepsNoNewBackup) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    Add("DEF12345");
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    const auto once = ListBackups(Path);
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    const auto after = ListBackups(Path);
    // The version before DEF12345 was added, and the one with it: nothing pushed out.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].Path, once[0].Path);
}

TEST_F(BackupFiles, RotationFollowsTheOrderOfSavingWhateverTheClockSays) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    // A name dated far in the future, as a wrong clock once left it.
    Add("AAA00000");
    Clock->Set(Day(400));
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    Clock->Set(Day(10, 9, 30, 0));
    // 100 saves within one second, then the clock set back an hour for five more.
    std::string newest;
    for (int i = 0; i < 105; ++i) {
        if (i == 100)
            Clock->Set(Day(10, 8, 30, 0));
        Add("B" + std::string(i < 10 ? "A" : "B") + "C" + std::to_string(10000 + i));
        newest = ReadAll(Path);
        ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    }
    const auto list = ListBackups(Path);
    EXPECT_EQ(ReadAll(list.at(0).Path), newest); // the last save's backup is kept
    // The ten newest, and the first of the day (the day of the first save).
    ASSERT_EQ(list.size(), 11u);
    EXPECT_EQ(list.back().Records, 2); // the day's first: ABC12345 and AAA00000
    for (const auto& b : list)
        EXPECT_NE(b.Time.tm_year, Day(400).tm_year) << b.Path; // the future one is gone too
}

TEST_F(BackupFiles, OldBackupsGoWhenASaveRotates) {
    ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    for (int d = 0; d < 45; ++d) {
        Clock->Set(Day(10 + d));
        Add("DAY" + std::to_string(10000 + d));
        ASSERT_TRUE(SaveDataFileWithBackup(Path, Store).Ok());
    }
    const auto list = ListBackups(Path);
    ASSERT_EQ(list.size(), 30u); // one a day, each the day's first, for 30 days
    const std::tm oldest = Day(54 - 29);
    EXPECT_EQ(list.back().Time.tm_mon, oldest.tm_mon);
    EXPECT_EQ(list.back().Time.tm_mday, oldest.tm_mday);
}

} // namespace
