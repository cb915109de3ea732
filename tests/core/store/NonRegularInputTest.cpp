// Data files, logs, DOS lists and settings files are read only when they are regular files:
// a FIFO would block the open for ever, /dev/zero would never end, a directory holds nothing.
#include "core/convert/DosConvert.h"
#include "core/pick/LogPick.h"
#include "core/settings/IniFile.h"
#include "core/settings/IniGT.h"
#include "core/store/DataFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;

namespace {

struct NonRegular {
    const char* Kind;
    std::string Path;
};

std::vector<NonRegular> MakeNonRegular(const TempDir& dir) {
    const std::string fifo = dir.File("fifo");
    ::mkfifo(fifo.c_str(), 0600);
    const std::string folder = dir.File("folder.dat");
    std::filesystem::create_directory(folder);
    return {{"FIFO", fifo}, {"directory", folder}, {"device", "/dev/zero"}};
}

} // namespace

TEST(NonRegularInput, DataFileIsMissing) {
    TempDir dir;
    for (const auto& [kind, path] : MakeNonRegular(dir)) {
        TIdStore store;
        const LoadResult r = LoadDataFile(path, store);
        EXPECT_EQ(r.Status, IoStatus::Missing) << kind;
        EXPECT_EQ(r.Message, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + path + "]がありません。") << kind;
        EXPECT_EQ(store.Count(), 0) << kind;
    }
}

TEST(NonRegularInput, LogIsNotReadable) {
    TempDir dir;
    for (const auto& [kind, path] : MakeNonRegular(dir)) {
        LogText text;
        const LogReadResult r = ReadLogFile(path, text);
        EXPECT_EQ(r.Status, IoStatus::NotReadable) << kind;
        EXPECT_EQ(r.Message, kLogNotReadable) << kind;
        EXPECT_EQ(text.LineCount(), 0u) << kind;
    }
}

TEST(NonRegularInput, DosListIsAConversionErrorAndWritesNothing) {
    TempDir dir;
    const std::string out = dir.File("out.dat");
    for (const auto& [kind, path] : MakeNonRegular(dir)) {
        const ConvertResult r = ConvertDosList(path, out);
        EXPECT_FALSE(r.Ok()) << kind;
        EXPECT_EQ(r.Message, "変換ｴﾗｰ: 不正なﾌｧｲﾙ名です") << kind;
        EXPECT_FALSE(r.OutputWritten) << kind;
        EXPECT_FALSE(std::filesystem::exists(out)) << kind;
    }
}

TEST(NonRegularInput, SettingsFileGivesTheDefaultsAndIsNotReplaced) {
    TempDir dir;
    for (const auto& [kind, path] : MakeNonRegular(dir)) {
        IniFile ini;
        EXPECT_FALSE(ini.Load(path).Ok()) << kind;
        TIniGT gt;
        gt.SetFileName(path);
        EXPECT_EQ(gt.ReadInteger("LastData", "IDList", -1), -1) << kind;
        EXPECT_THROW(gt.WriteInteger("LastData", "IDList", 3), IniWriteError) << kind;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo")));
}
