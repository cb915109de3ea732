// The settings catalogue and the save step's settings: one set written once, bounded reading.
#include "core/settings/SettingsCatalogue.h"
#include "core/settings/IniFile.h"
#include "core/store/AtomicFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

TIniGT On(const std::string& file) {
    TIniGT ini;
    ini.SetFileName(file);
    return ini;
}

SaveStepSettings Sample() {
    SaveStepSettings s;
    s.Placement = {0, 1, -1, -1, 10, 20, 400, 350};
    s.ShowNormally = false;
    s.DataFile = "/home/u/ids.dat";
    s.LastIdList = 4;
    for (int i = 0; i < 7; ++i)
        s.Titles[static_cast<std::size_t>(i)] = "T" + std::to_string(i + 1);
    s.StartSmall = true;
    s.HotKeyModFlag = 2;
    s.HotKeyDefKey = 'Q';
    return s;
}

} // namespace

TEST(SaveStepSettings, WrittenOnceAsOneSet) {
    TempDir dir;
    const std::string file = dir.File("q.ini");
    WriteAll(file, "; mine\r\n[Title]\r\nmemo1=old\r\n");
    // Enough bytes for one whole settings file, not for a second.
    const SaveStepSettings s = Sample();
    TIniGT probe = On(dir.File("probe.ini"));
    WriteAll(dir.File("probe.ini"), ReadAll(file));
    WriteSaveStepSettings(probe, s);
    const std::string expected = ReadAll(dir.File("probe.ini"));

    TIniGT ini = On(file);
    AtomicFileWriter::InjectFaultForTesting(static_cast<std::int64_t>(expected.size()), ENOSPC);
    EXPECT_NO_THROW(WriteSaveStepSettings(ini, s));
    AtomicFileWriter::InjectFaultForTesting(-1, 0);
    EXPECT_EQ(ReadAll(file), expected);

    // A refused write leaves every old value.
    const std::string before = ReadAll(file);
    SaveStepSettings changed = s;
    changed.LastIdList = 9;
    changed.Titles[0] = "new";
    AtomicFileWriter::InjectFaultForTesting(0, ENOSPC);
    EXPECT_THROW(WriteSaveStepSettings(ini, changed), IniWriteError);
    AtomicFileWriter::InjectFaultForTesting(-1, 0);
    EXPECT_EQ(ReadAll(file), before);
}

// Two machines that share the folder through a sync tool: a close that changes no value
// leaves the settings file as it is (same file, same time), so no conflict copy is made.
TEST(SaveStepSettings, AnUnchangedSetLeavesTheFileAlone) {
    TempDir dir;
    const std::string file = dir.File("q.ini");
    TIniGT ini = On(file);
    WriteSaveStepSettings(ini, Sample());
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string text = ReadAll(file);
    // Any write now would fail: an unchanged set must not try one.
    AtomicFileWriter::InjectFaultForTesting(0, ENOSPC);
    EXPECT_NO_THROW(WriteSaveStepSettings(ini, Sample()));
    EXPECT_NO_THROW(ini.WriteInteger("LastData", "IDList", 4)); // one key, same value
    AtomicFileWriter::InjectFaultForTesting(-1, 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ReadAll(file), text);

    // One value changed: written.
    SaveStepSettings changed = Sample();
    changed.LastIdList = 5;
    WriteSaveStepSettings(ini, changed);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_NE(ReadAll(file), text);
}

TEST(SaveStepSettings, SameTextAsWritingKeyByKey) {
    TempDir dir;
    const std::string fixtures[] = {
        "",
        "; comment\n[Window]\nPos.X=1\n\n[Other]\nkeep=1\n",
        "[title]\nMEMO3=x\nmemo3=second\n[HotKey]\r\n",
        "[Window]\nSmall=1\n; trailing\n[Window]\nTaskTray=1\nlast",
    };
    for (const auto& text : fixtures) {
        WriteAll(dir.File("a.ini"), text);
        WriteAll(dir.File("b.ini"), text);
        TIniGT a = On(dir.File("a.ini"));
        TIniGT b = On(dir.File("b.ini"));
        WriteSaveStepSettings(a, Sample());
        PutSaveStepSettings(b, Sample()); // no update begun: key by key
        EXPECT_EQ(ReadAll(dir.File("a.ini")), ReadAll(dir.File("b.ini"))) << text;
    }
}

TEST(SettingsCatalogue, DefaultsAndReadBack) {
    TempDir dir;
    const TIniGT none = On(dir.File("none.ini"));
    EXPECT_EQ(ReadSetting(none, settings::kLastIdList), -1);
    EXPECT_EQ(ReadSetting(none, settings::kTitles[4]), "\x90\xAB\x95\xCA"); // 性別
    EXPECT_FALSE(ReadSetting(none, settings::kTaskTray));
    EXPECT_EQ(ReadHotKeyDefKey(none), 'A');
    EXPECT_EQ(ReadStartDataFile(none, "/app/"), "/app/IDHANDLE.DAT");

    TIniGT ini = On(dir.File("q.ini"));
    WriteSaveStepSettings(ini, Sample());
    EXPECT_EQ(ReadSetting(ini, settings::kLastIdList), 4);
    EXPECT_EQ(ReadSetting(ini, settings::kTitles[6]), "T7");
    EXPECT_TRUE(ReadSetting(ini, settings::kStartSmall));
    EXPECT_EQ(ReadHotKeyDefKey(ini), 'Q');
    EXPECT_EQ(ReadStartDataFile(ini, "/app/"), "/home/u/ids.dat");
    EXPECT_EQ(ini.ReadInteger("Window", "Pos.Show", 7), 0);
}

TEST(SettingsCatalogue, AStoredPathLongerThanAReaderSeesIsNoPath) {
    TempDir dir;
    TIniGT ini = On(dir.File("q.ini"));
    SaveStepSettings s = Sample();
    for (const std::size_t length : {1021u, 1022u, 4000u}) {
        s.DataFile = "/" + std::string(length - 1, 'd');
        WriteSaveStepSettings(ini, s);
        const std::string want = length <= 1021 ? s.DataFile : "/app/IDHANDLE.DAT";
        EXPECT_EQ(ReadStartDataFile(ini, "/app/"), want) << length;
    }
}

TEST(SettingsFileBounds, HugeOrSparseFileIsNeitherReadNorReplaced) {
    TempDir dir;
    const std::string file = dir.File("huge.ini");
    WriteAll(file, "[LastData]\nIDList=3\n");
    // 8 GB on paper, a few bytes on disk.
    ASSERT_EQ(::truncate(file.c_str(), 8LL << 30), 0);
    IniFile raw;
    EXPECT_EQ(raw.Load(file).Error, EFBIG);
    TIniGT ini = On(file);
    EXPECT_EQ(ReadSetting(ini, settings::kLastIdList), -1);
    EXPECT_THROW(WriteSaveStepSettings(ini, Sample()), IniWriteError);
    EXPECT_EQ(std::filesystem::file_size(file), 8ull << 30);

    // Just within the limit is read.
    WriteAll(file, "[LastData]\nIDList=3\n;" + std::string(IniFile::kFileLimit - 22, 'x') + "\n");
    EXPECT_EQ(std::filesystem::file_size(file), IniFile::kFileLimit);
    EXPECT_EQ(ReadSetting(ini, settings::kLastIdList), 3);
}

TEST(SettingsFileBounds, AWriteThatWouldPassTheLimitIsRefused) {
    TempDir dir;
    const std::string file = dir.File("full.ini");
    // Ten bytes under the limit: a value of the same length still fits, a new key does not.
    const std::string full =
        "[LastData]\nIDList=3\n;" + std::string(IniFile::kFileLimit - 32, 'x') + "\n";
    WriteAll(file, full);
    TIniGT ini = On(file);
    EXPECT_THROW(ini.WriteString("Title", "memo1", "Name"), IniWriteError);
    EXPECT_THROW(WriteSaveStepSettings(ini, Sample()), IniWriteError);
    EXPECT_EQ(ReadAll(file), full);
    EXPECT_EQ(ReadSetting(ini, settings::kLastIdList), 3);

    ini.WriteInteger("LastData", "IDList", 7);
    EXPECT_EQ(std::filesystem::file_size(file), IniFile::kFileLimit - 10);
    EXPECT_EQ(ReadSetting(ini, settings::kLastIdList), 7);
}
