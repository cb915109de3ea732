// How a save treats what is already on disk: a folder that takes no new file, the owner of
// the old file, temporary files of a killed save, and the stamp that tells whether another
// program changed the file.
#include "core/store/AtomicFile.h"
#include "core/store/DataFile.h"
#include "core/store/FileStamp.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

void Fill(TIdStore& store, int n) {
    for (int i = 0; i < n; ++i) {
        TIdRecord r;
        r.Set(Field::ID, "ABC" + std::to_string(10000 + i));
        store.Insert(r);
    }
}

std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void SetAge(const std::string& path, time_t seconds) {
    const time_t then = ::time(nullptr) - seconds;
    const struct timeval tv[2] = {{then, 0}, {then, 0}};
    ::utimes(path.c_str(), tv);
}

} // namespace

// The folder refuses a temporary file (injected: root may create files anywhere), the file
// itself is writable: it is rewritten in place, shorter or longer than before.
TEST(SaveSafety, FolderWithoutRoomForATemporaryFileIsWrittenInPlace) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    for (const int n : {5, 1}) {
        WriteAll(path, std::string(651 * 3 + 100, 'x'));
        struct stat old {};
        ::stat(path.c_str(), &old);
        AtomicFileWriter::InjectTempFailureForTesting(EACCES);
        TIdStore store;
        Fill(store, n);
        const SaveResult r = SaveDataFile(path, store);
        AtomicFileWriter::InjectTempFailureForTesting(0);
        ASSERT_TRUE(r.Ok()) << r.Message;
        StringSink expected;
        WriteDataFile(expected, store);
        EXPECT_EQ(ReadAll(path), expected.Bytes());
        struct stat st {};
        ::stat(path.c_str(), &st);
        EXPECT_EQ(st.st_ino, old.st_ino) << "the same file, not a new one";
    }
    // Without a file to write into, the refusal stands.
    TIdStore one;
    Fill(one, 1);
    AtomicFileWriter::InjectTempFailureForTesting(EACCES);
    const SaveResult r = SaveDataFile(dir.File("new.dat"), one);
    AtomicFileWriter::InjectTempFailureForTesting(0);
    EXPECT_EQ(r.Message, "書込ｴﾗｰ: ﾌｧｲﾙへのｱｸｾｽが拒否されました");
}

// A data file reached through a symbolic link: the save writes the file the link names and
// the link stays as it was, pointing at the new content. A dangling link gets its file.
TEST(SaveSafety, SaveThroughASymbolicLinkKeepsTheLink) {
    struct Case {
        const char* Name;
        bool Absolute;   // the link holds an absolute path (else one relative to its folder)
        bool FileExists; // the file the link names is there before the save
    };
    for (const Case c : {Case{"absolute link", true, true}, Case{"relative link", false, true},
                         Case{"dangling link", false, false}}) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        std::filesystem::create_directory(dir.File("real"));
        const std::string target = dir.File("real/members.dat");
        const std::string link = dir.File("members.dat");
        if (c.FileExists)
            WriteAll(target, "old");
        const std::string linkText = c.Absolute ? target : "real/members.dat";
        ASSERT_EQ(::symlink(linkText.c_str(), link.c_str()), 0);

        TIdStore store;
        Fill(store, 2);
        const SaveResult r = SaveDataFile(link, store);
        ASSERT_TRUE(r.Ok()) << r.Message;

        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link).string(), linkText);
        StringSink expected;
        WriteDataFile(expected, store);
        EXPECT_EQ(ReadAll(target), expected.Bytes());
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"members.dat", "real"}));
        EXPECT_EQ(Names(dir.File("real")), std::vector<std::string>{"members.dat"});
    }
}

TEST(SaveSafety, OwnerAndGroupOfTheOldFileAreKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    const std::string path = dir.File("shared.dat");
    WriteAll(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    ::chmod(path.c_str(), 0660);
    TIdStore store;
    Fill(store, 2);
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

TEST(SaveSafety, TemporaryFilesOfAKilledSaveGoWithTheNextSave) {
    TempDir dir;
    const std::string path = dir.File("idhandle.dat");
    WriteAll(path, "old");
    const std::string stale = dir.File(".idhandle.dat.tmpAb12Cd");
    const std::string young = dir.File(".idhandle.dat.tmpXy34Zw"); // maybe a save in progress
    const std::string other = dir.File(".other.dat.tmpAb12Cd");    // another file's
    const std::string unlike = dir.File(".idhandle.dat.tmpAb12Cd.keep");
    for (const auto& f : {stale, young, other, unlike})
        WriteAll(f, "partial");
    for (const auto& f : {stale, other, unlike})
        SetAge(f, 3600);
    TIdStore store;
    Fill(store, 1);
    // A failed save removes nothing but its own temporary file.
    AtomicFileWriter::InjectFaultForTesting(10, ENOSPC);
    EXPECT_FALSE(SaveDataFile(path, store).Ok());
    AtomicFileWriter::InjectFaultForTesting(-1, 0);
    EXPECT_EQ(Names(dir.Path()).size(), 5u);

    ASSERT_TRUE(SaveDataFile(path, store).Ok());
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{".idhandle.dat.tmpAb12Cd.keep", ".idhandle.dat.tmpXy34Zw",
                                        ".other.dat.tmpAb12Cd", "idhandle.dat"}));
}

TEST(SaveSafety, StampTellsAChangedOrReplacedFile) {
    TempDir dir;
    const std::string path = dir.File("a.dat");
    WriteAll(path, "one");
    const FileStamp loaded = FileStamp::Of(path);
    EXPECT_TRUE(loaded.Exists);
    EXPECT_FALSE(ChangedSince(path, loaded));

    // Touched: the same bytes, a new modification time.
    SetAge(path, 7200);
    EXPECT_TRUE(ChangedSince(path, loaded));
    const FileStamp touched = FileStamp::Of(path);
    // Replaced by another file of the same size and time.
    const std::string other = dir.File("b.dat");
    WriteAll(other, "two");
    SetAge(other, 7200);
    std::filesystem::rename(other, path);
    EXPECT_TRUE(ChangedSince(path, touched));
    // Gone: nothing to protect. Created where there was none: a change.
    std::filesystem::remove(path);
    EXPECT_FALSE(ChangedSince(path, touched));
    WriteAll(path, "new");
    EXPECT_TRUE(ChangedSince(path, FileStamp{}));
}

TEST(SaveSafety, LoadingTakesTheStampOfTheFileRead) {
    TempDir dir;
    const std::string path = dir.File("c.dat");
    TIdStore saved;
    Fill(saved, 3);
    ASSERT_TRUE(SaveDataFile(path, saved).Ok());
    TIdStore store;
    const LoadResult r = LoadDataFile(path, store);
    EXPECT_EQ(r.Status, IoStatus::Ok);
    EXPECT_EQ(r.Stamp, FileStamp::Of(path));
}
