// Every reader and writer of a file reports through the same IoResult: the kind of failure,
// the errno behind it and the message.
#include "core/convert/DosConvert.h"
#include "core/pick/LogPick.h"
#include "core/settings/IniFile.h"
#include "core/store/DataFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace quorix;
using quorix::test::TempDir;
using quorix::test::WriteAll;

TEST(IoResult, ReadersAndWritersReportTheSameWay) {
    TempDir dir;
    const std::string missing = dir.File("none");
    const std::string noFolder = dir.File("none/out.dat");
    const std::string list = dir.File("a.lst");
    WriteAll(list, "");
    TIdStore store;
    LogText log;
    IniFile ini;
    const struct {
        const char* What;
        std::function<IoResult()> Run;
        IoStatus Status;
        std::string Message;
    } cases[] = {
        {"load", [&] { return IoResult(LoadDataFile(missing, store)); }, IoStatus::Missing,
         "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + missing + "]がありません。"},
        {"save", [&] { return SaveDataFile(noFolder, store); }, IoStatus::WriteError,
         "書込ｴﾗｰ: ﾌｧｲﾙが見つかりません"},
        {"log", [&] { return ReadLogFile(missing, log); }, IoStatus::NotReadable, kLogNotReadable},
        {"list", [&] { return IoResult(ConvertDosList(missing, dir.File("out.dat"))); },
         IoStatus::NotReadable, "変換ｴﾗｰ: ﾌｧｲﾙが見つかりません"},
        {"converted", [&] { return IoResult(ConvertDosList(list, noFolder)); },
         IoStatus::WriteError, "変換ｴﾗｰ: ﾌｧｲﾙが見つかりません"},
        // A settings file that cannot be read gives the defaults: nothing to show.
        {"settings read", [&] { return ini.Load(missing); }, IoStatus::Missing, ""},
        {"settings write", [&] { return ini.Save(noFolder); }, IoStatus::WriteError,
         noFolder + " に書き込めません"},
    };
    for (const auto& c : cases) {
        const IoResult r = c.Run();
        EXPECT_FALSE(r.Ok()) << c.What;
        EXPECT_EQ(r.Status, c.Status) << c.What;
        EXPECT_EQ(r.Error, ENOENT) << c.What;
        EXPECT_EQ(r.Message, c.Message) << c.What;
    }
    const LoadResult loaded = LoadDataFile(list, store); // empty: not even a header
    EXPECT_EQ(loaded.Status, IoStatus::ReadError);
    EXPECT_EQ(loaded.Error, kErrEmptyFile);
    EXPECT_EQ(loaded.Message, "ﾃﾞｰﾀﾌｧｲﾙ[" + list + "]は空です(0ﾊﾞｲﾄ)。");
    EXPECT_TRUE(SaveDataFile(dir.File("ok.dat"), store).Ok());
}
