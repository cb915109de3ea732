#pragma once
// Runs quorixw-cli as a user does: arguments, standard input, and what it wrote.
#include "TestSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace quorix::test {

// The state folder of every run ($XDG_STATE_HOME: the writer id, the recovery files, the
// backups of folders that cannot be written): one of the test program's own, made at its
// start and removed at its end, never the user's. A test may still name another (CliOptions::
// Env, or the variable set for a while).
struct CliStateHome {
    CliStateHome() { ::setenv("XDG_STATE_HOME", Dir.File("state").c_str(), 1); }
    TempDir Dir;
};
inline const CliStateHome kCliStateHome;

struct CliRun {
    int Status = -1; // exit status, or 128 + signal
    std::string Out;
    std::string Err;
};

struct CliOptions {
    std::string Input;                // standard input
    std::string Program = QUORIX_CLI; // the binary to run
    std::string OutPath;              // where standard output goes (read back when empty)
    std::vector<std::string> Env;     // "NAME=value" entries added to this program's own
};

inline CliRun RunCli(const std::vector<std::string>& args, const CliOptions& opt = {}) {
    TempDir io;
    WriteAll(io.File("in"), opt.Input);
    const std::string out = opt.OutPath.empty() ? io.File("out") : opt.OutPath;
    const std::string err = io.File("err");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, io.File("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{opt.Program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> extra = opt.Env;
    std::vector<char*> env;
    for (auto& e : extra)
        env.push_back(e.data());
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    pid_t pid = 0;
    CliRun r;
    if (posix_spawn(&pid, opt.Program.c_str(), &fa, nullptr, argv.data(), env.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    if (opt.OutPath.empty())
        r.Out = ReadAll(out);
    r.Err = ReadAll(err);
    return r;
}

} // namespace quorix::test
