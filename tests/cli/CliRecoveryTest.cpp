// The command-line tool leaves the program's recovery files alone, but list and show say
// that one exists.
#include "CliRunner.h"
#include "core/store/DataFile.h"
#include "core/store/Recovery.h"

#include <gtest/gtest.h>

using namespace quorix;
using namespace quorix::test;

TEST(CliRecovery, ListAndShowSayARecoveryFileIsThere) {
    TempDir dir;
    const std::string data = dir.File("ids.dat");
    TIdStore store;
    TIdRecord rec;
    rec.Set(Field::ID, "ABC00001");
    store.Insert(rec);
    ASSERT_TRUE(SaveDataFile(data, store).Ok());
    CliOptions opt;
    opt.Env = {"XDG_STATE_HOME=" + dir.File("state")};
    const std::vector<std::vector<std::string>> commands = {{"list", "--data", data},
                                                            {"show", "ABC00001", "--data", data}};
    for (const auto& args : commands) {
        const CliRun r = RunCli(args, opt);
        EXPECT_EQ(r.Status, 0) << args[0];
        EXPECT_EQ(r.Err, "") << args[0];
    }

    const EnvVar state("XDG_STATE_HOME", dir.File("state"));
    RecoveryData d;
    d.DataFile = RecoveryDataPath(data);
    d.Entries.push_back({'A', {}, rec});
    const std::string path = RecoveryFileFor(data);
    ASSERT_TRUE(WriteRecoveryFile(path, d).Ok());
    const std::string bytes = ReadAll(path);
    for (const auto& args : commands) {
        const CliRun r = RunCli(args, opt);
        EXPECT_EQ(r.Status, 0) << args[0];
        EXPECT_NE(r.Err.find("復元ﾌｧｲﾙ[" + path + "]があります"), std::string::npos) << r.Err;
        EXPECT_NE(r.Out.find("ABC00001"), std::string::npos) << args[0];
    }
    EXPECT_EQ(ReadAll(path), bytes); // left as it was
}
