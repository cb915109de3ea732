// Who may read what the program writes: files it creates are this user's alone, whatever
// the umask; a file that exists keeps its mode; the temporary file of a save is never
// readable by others; the per-user data folder is created 0700.
#include "core/convert/DosConvert.h"
#include "core/settings/AppDir.h"
#include "core/settings/IniFile.h"
#include "core/store/AtomicFile.h"
#include "core/store/DataFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::EnvVar;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

// Sets the umask for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : FOld(::umask(mask)) {}
    ~Umask() { ::umask(FOld); }

private:
    mode_t FOld;
};

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 07777 + 1; // no such file: matches no mode
    return st.st_mode & 07777;
}

void FillStore(TIdStore& store) {
    TIdRecord r;
    r.Set(Field::ID, "ABC12345");
    r.Set(Field::Handle, "Taro");
    store.Insert(r);
}

// Each way the core writes a file the user keeps, as the program and the CLI call it.
struct Writer {
    const char* Name;
    std::function<bool(const TempDir& dir, const std::string& path)> Write;
};

const std::vector<Writer>& Writers() {
    static const std::vector<Writer> writers = {
        {"data file save",
         [](const TempDir&, const std::string& path) {
             TIdStore store;
             FillStore(store);
             return SaveDataFile(path, store).Ok();
         }},
        {"conversion output",
         [](const TempDir& dir, const std::string& path) {
             WriteAll(dir.File("ID.LST"), "ABC12345\tTaro\r\n");
             return ConvertDosList(dir.File("ID.LST"), path).OutputWritten;
         }},
        {"settings file",
         [](const TempDir&, const std::string& path) {
             IniFile ini;
             ini.Write("FileName", "Data", "x.dat");
             return ini.Save(path).Ok();
         }},
    };
    return writers;
}

} // namespace

TEST(FileMode, NewFilesAreTheUsersAloneExistingOnesKeepTheirMode) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        Umask um(mask);
        for (const Writer& w : Writers()) {
            SCOPED_TRACE(testing::Message() << w.Name << ", umask 0" << std::oct << mask);
            TempDir dir;
            const std::string created = dir.File("new.dat");
            ASSERT_TRUE(w.Write(dir, created));
            EXPECT_EQ(ModeOf(created), 0600u);
            // An existing file keeps the mode the user gave it, wider or narrower.
            for (const mode_t kept : {mode_t{0644}, mode_t{0600}, mode_t{0660}}) {
                const std::string existing = dir.File("old.dat");
                WriteAll(existing, "old");
                ASSERT_EQ(::chmod(existing.c_str(), kept), 0);
                ASSERT_TRUE(w.Write(dir, existing));
                EXPECT_EQ(ModeOf(existing), kept);
            }
        }
    }
}

TEST(FileMode, ACopyMayTakeTheModeOfItsOriginal) {
    Umask um(077);
    TempDir dir;
    AtomicFileWriter w;
    w.SetNewFileMode(0644);
    ASSERT_EQ(w.Open(dir.File("copy.dat")), 0);
    ASSERT_EQ(w.Write("x", 1), 0);
    ASSERT_EQ(w.Commit(), 0);
    EXPECT_EQ(ModeOf(dir.File("copy.dat")), 0644u);
}

// While the bytes are written, the temporary file beside an existing 0644 file is 0600;
// a write that fails part way leaves nothing behind.
TEST(FileMode, TemporaryFileIsPrivateWhileWritten) {
    for (const mode_t mask : {mode_t{022}, mode_t{0}}) {
        Umask um(mask);
        TempDir dir;
        const std::string target = dir.File("IDHANDLE.DAT");
        WriteAll(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
        {
            AtomicFileWriter w;
            ASSERT_EQ(w.Open(target), 0);
            const std::string block(3 << 20, 'x'); // more than the writer buffers
            ASSERT_EQ(w.Write(block.data(), block.size()), 0);
            int temporaries = 0;
            for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
                if (e.path() == target)
                    continue;
                ++temporaries;
                EXPECT_EQ(ModeOf(e.path().string()), 0600u) << e.path();
            }
            EXPECT_EQ(temporaries, 1);
        } // not committed: abandoned
        EXPECT_EQ(ModeOf(target), 0644u);
        EXPECT_EQ(test::ReadAll(target), "old");

        AtomicFileWriter::InjectFaultForTesting(1000, ENOSPC);
        TIdStore store;
        FillStore(store);
        EXPECT_FALSE(SaveDataFile(target, store).Ok());
        AtomicFileWriter::InjectFaultForTesting(-1, 0);
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(e.path(), target) << "left behind";
    }
}

TEST(FileMode, FoldersAreCreatedPrivateExistingOnesLeftAlone) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0277}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        Umask um(mask);
        TempDir dir;
        const std::string deep = dir.File("a/b/c");
        ASSERT_EQ(MakePrivateFolders(deep + "/"), 0);
        for (const char* d : {"a", "a/b", "a/b/c"})
            EXPECT_EQ(ModeOf(dir.File(d)), 0700u) << d;
        ASSERT_EQ(::chmod(dir.File("a/b").c_str(), 0755), 0);
        ASSERT_EQ(MakePrivateFolders(dir.File("a/b/d")), 0);
        EXPECT_EQ(ModeOf(dir.File("a/b")), 0755u);
        EXPECT_EQ(ModeOf(dir.File("a/b/d")), 0700u);
        WriteAll(dir.File("file"), "");
        EXPECT_EQ(MakePrivateFolders(dir.File("file/x")), ENOTDIR);
    }
}

// An installed program keeps its files in the per-user data folder: created 0700 with the
// settings file 0600 in it; a folder the user made wider stays as it is.
TEST(FileMode, PerUserDataFolder) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << mask);
        Umask um(mask);
        TempDir dir;
        const std::string prefix = dir.File("prefix");
        std::filesystem::create_directories(prefix + "/bin");
        std::filesystem::create_directories(prefix + "/share/applications");
        WriteAll(prefix + "/share/applications/" + DesktopEntryName(), "");
        const std::string program = prefix + "/bin/QuorixW";
        EnvVar xdg("XDG_DATA_HOME", dir.File("data"));
        const std::string appDir = ResolveAppDir(program);
        EXPECT_EQ(appDir, dir.File("data") + "/QuorixW/");
        EXPECT_EQ(ModeOf(dir.File("data")), 0700u);
        EXPECT_EQ(ModeOf(dir.File("data/QuorixW")), 0700u);

        IniFile ini;
        ini.Write("FileName", "Data", "x.dat");
        ASSERT_TRUE(ini.Save(appDir + "QuorixW.ini").Ok());
        EXPECT_EQ(ModeOf(appDir + "QuorixW.ini"), 0600u);

        ASSERT_EQ(::chmod(dir.File("data/QuorixW").c_str(), 0755), 0);
        EXPECT_EQ(ResolveAppDir(program), appDir);
        EXPECT_EQ(ModeOf(dir.File("data/QuorixW")), 0755u);
    }
}
