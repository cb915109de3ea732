// quorixw-cli from nothing: a new data file, the version, help on each command, and a data
// file that does not load (missing, empty, not a data file, cut), which ends every command
// with the load's message alone.
#include "core/settings/Version.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"

#include "CliRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace quorix;
using namespace quorix::test;

namespace {

std::string Joined(const std::vector<std::string>& args) {
    std::string shown;
    for (const auto& a : args)
        shown += a + " ";
    return shown;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 010000u;
}

TIdRecord Member(const std::string& id, const std::string& handle) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    return r;
}

void Save(const std::string& path, const std::vector<TIdRecord>& records) {
    TIdStore store;
    for (const auto& r : records)
        store.Insert(r);
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
}

} // namespace

// new makes an empty data file through the writers' save; the file then loads everywhere.
TEST(CliNew, MakesAnEmptyDataFileAndRefusesWhatIsThere) {
    const mode_t old = ::umask(022);
    TempDir dir;
    const std::string fresh = dir.File("fresh.dat");
    const std::string existing = dir.File("existing.dat");
    Save(existing, {Member("ABC00001", "Taro")});
    const std::string empty = dir.File("empty.dat");
    WriteAll(empty, "");
    const std::string text = dir.File("notes.txt");
    WriteAll(text, "my notes");
    const std::string inMissing = dir.File("no-such-folder/x.dat");
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Out, Err; // Err: its first line only when it ends with "..."
    } cases[] = {
        {{"new", fresh}, 0, "created " + fresh + "\n", ""},
        {{"new", existing},
         1,
         "",
         "既に[" + existing + "]が存在します。(新しいﾃﾞｰﾀﾌｧｲﾙには別の名前を)\n"},
        {{"new", empty},
         1,
         "",
         "既に[" + empty + "]が存在します。(新しいﾃﾞｰﾀﾌｧｲﾙには別の名前を)\n"},
        {{"new", text}, 1, "", "既に[" + text + "]が存在します。(新しいﾃﾞｰﾀﾌｧｲﾙには別の名前を)\n"},
        {{"new", inMissing}, 1, "", inMissing + ": ..."},
        {{"new"}, 2, "", "quorixw-cli new: the FILE to make is needed\n..."},
        {{"new", "a.dat", "b.dat"}, 2, "", "quorixw-cli new: one FILE only\n..."},
        {{"new", "--force", "a.dat"}, 2, "", "quorixw-cli new: unknown option '--force'\n..."},
    };
    const std::string existingBytes = ReadAll(existing);
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.Args));
        const CliRun r = RunCli(c.Args);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.Out, c.Out);
        if (c.Err.size() > 3 && c.Err.compare(c.Err.size() - 3, 3, "...") == 0) {
            EXPECT_EQ(r.Err.rfind(c.Err.substr(0, c.Err.size() - 3), 0), 0u) << r.Err;
        } else {
            EXPECT_EQ(r.Err, c.Err);
        }
    }
    // What was there is left as it was; nothing appeared where nothing could be made.
    EXPECT_EQ(ReadAll(existing), existingBytes);
    EXPECT_EQ(ReadAll(empty), "");
    EXPECT_EQ(ReadAll(text), "my notes");
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.dat")));

    // The new file: a header and no record, the user's alone, no backup (nothing was
    // replaced), and a data file for every command.
    EXPECT_EQ(ReadAll(fresh).size(), TIdRecord::kSize);
    EXPECT_EQ(ModeOf(fresh), 0600u);
    EXPECT_TRUE(ListBackups(fresh).empty());
    TIdStore store;
    EXPECT_TRUE(LoadDataFile(fresh, store).Ok());
    EXPECT_EQ(store.Count(), 0);
    CliRun r = RunCli({"list", "--data", fresh});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "");
    r = RunCli({"add", "abc00001", "Taro", "--data", fresh});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out.rfind("added\tABC00001\tTaro\t", 0), 0u) << r.Out;
    r = RunCli({"show", "ABC00001", "--data", fresh});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(ModeOf(fresh), 0600u);
    // The add kept the empty version as a backup, as every save keeps the one it replaces.
    const auto backups = ListBackups(fresh);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(ReadAll(backups[0].Path).size(), TIdRecord::kSize);
    ::umask(old);
}

TEST(CliVersion, SaysTheProgramsVersion) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--version"}}) {
        const CliRun r = RunCli(args);
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out, std::string("quorixw-cli (QuorixW) ") + kVersionText + "\n");
        EXPECT_EQ(r.Err, "");
    }
}

// help COMMAND and COMMAND --help print that command's usage and what it does; help alone the
// usage of all; an unknown command stays an error.
TEST(CliHelp, EachCommandHasItsOwn) {
    const std::vector<std::string> commands = {
        "list",    "show",    "pick",    "logpick", "search", "convert", "copy",   "merge",
        "backups", "restore", "history", "new",     "add",    "set",     "delete", "import"};
    const CliRun all = RunCli({"help"});
    EXPECT_EQ(all.Status, 0);
    EXPECT_EQ(all.Out.rfind("usage: quorixw-cli COMMAND", 0), 0u) << all.Out;
    EXPECT_NE(all.Out.find("quorixw-cli help [COMMAND]"), std::string::npos) << all.Out;
    EXPECT_NE(all.Out.find("quorixw-cli --version"), std::string::npos) << all.Out;
    for (const std::string& name : commands) {
        SCOPED_TRACE(name);
        EXPECT_NE(all.Out.find("  quorixw-cli " + name + " "), std::string::npos);
        const CliRun help = RunCli({"help", name});
        EXPECT_EQ(help.Status, 0);
        EXPECT_EQ(help.Err, "");
        // The usage line, then what the command does, indented.
        EXPECT_EQ(help.Out.rfind("usage: quorixw-cli " + name + " ", 0), 0u) << help.Out;
        const std::size_t eol = help.Out.find('\n');
        ASSERT_NE(eol, std::string::npos);
        EXPECT_EQ(help.Out.compare(eol + 1, 2, "  "), 0) << help.Out;
        EXPECT_GT(help.Out.size(), eol + 10) << help.Out;
        for (const char* option : {"--help", "-h"}) {
            const CliRun own = RunCli({name, option});
            EXPECT_EQ(own.Status, 0) << option;
            EXPECT_EQ(own.Out, help.Out) << option;
        }
    }
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string OutStart, ErrStart;
    } cases[] = {
        {{"list", "--format", "json", "--help"}, 0, "usage: quorixw-cli list [--format", ""},
        {{"add", "ABC00001", "Taro", "--help"}, 0, "usage: quorixw-cli add ID", ""},
        {{"help", "frob"},
         2,
         "",
         "quorixw-cli help: unknown command 'frob'\nusage: quorixw-cli COMMAND"},
        {{"help", "list", "show"}, 2, "", "quorixw-cli help: one COMMAND only\n"},
        {{"frob", "--help"},
         2,
         "",
         "quorixw-cli: unknown command 'frob'\nusage: quorixw-cli COMMAND"},
        {{"--frob"}, 2, "", "quorixw-cli: unknown command '--frob'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Joined(c.Args));
        const CliRun r = RunCli(c.Args);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(r.Out.rfind(c.OutStart, 0), 0u) << r.Out;
        if (c.OutStart.empty()) {
            EXPECT_EQ(r.Out, "");
        }
        EXPECT_EQ(r.Err.rfind(c.ErrStart, 0), 0u) << r.Err;
        if (c.ErrStart.empty()) {
            EXPECT_EQ(r.Err, "");
        }
    }
}

// A data file that does not load ends every command that reads or changes it with the load's
// message, and nothing else: no "new" for an ID it may hold, no "not registered", no match
// that is none, no record of part of a file. An empty file is said to be empty, and no writer
// puts data over it.
TEST(CliLoad, AFailedLoadEndsTheCommandWithItsMessageAlone) {
    TempDir dir;
    const std::string missing = dir.File("none.dat");
    const std::string empty = dir.File("empty.dat");
    const std::string notData = dir.File("notes.dat");
    const std::string cut = dir.File("cut.dat");
    WriteAll(dir.File("chat.log"), "12:34:56/              ABC00001\n");
    WriteAll(dir.File("in.tsv"), "ABC00002\tJiro\t\t\t\t\t\t\t\t\t\n");
    struct Kind {
        std::string Path, Message;
    } kinds[] = {
        {missing, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + missing + "]がありません。\n"},
        {empty, "ﾃﾞｰﾀﾌｧｲﾙ[" + empty + "]は空です(0ﾊﾞｲﾄ)。\n"},
        {notData, "[" + notData + "]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。\n"},
        {cut, cut + ": 読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました\n"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"list"},
        {"list", "--format", "json"},
        {"show", "ABC00001"},
        {"pick"},
        {"pick", "-"},
        {"logpick", dir.File("chat.log")},
        {"search", "Taro"},
        {"copy", "--item", "0", "ABC00001"},
        {"add", "ABC00002", "Jiro"},
        {"set", "ABC00001", "handle", "Jiro"},
        {"delete", "ABC00001"},
        {"import", dir.File("in.tsv")},
    };
    for (const Kind& k : kinds) {
        for (const auto& command : commands) {
            SCOPED_TRACE(Joined(command) + k.Path);
            // Made anew for each command: a writer must not have changed it.
            std::filesystem::remove_all(
                dir.File(std::filesystem::path(k.Path).filename().string() + ".backup"));
            if (k.Path == empty)
                WriteAll(empty, "");
            if (k.Path == notData)
                WriteAll(notData, std::string(700, 'n'));
            if (k.Path == cut) {
                Save(cut, {Member("ABC00001", "Taro"), Member("XYZ00001", "Taro")});
                const std::string bytes = ReadAll(cut);
                WriteAll(cut, bytes.substr(0, bytes.size() - 100));
            }
            const std::string before = k.Path == missing ? "" : ReadAll(k.Path);
            std::vector<std::string> args = command;
            args.insert(args.end(), {"--data", k.Path});
            CliOptions opt;
            opt.Input = "ABC00001 Taro\n";
            const CliRun r = RunCli(args, opt);
            EXPECT_EQ(r.Status, 1);
            EXPECT_EQ(r.Out, "");
            EXPECT_EQ(r.Err, k.Message);
            if (k.Path == missing) {
                EXPECT_FALSE(std::filesystem::exists(missing));
            } else {
                EXPECT_EQ(ReadAll(k.Path), before);
            }
            EXPECT_TRUE(ListBackups(k.Path).empty());
        }
    }
}
