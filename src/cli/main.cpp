// quorixw-cli: the command-line companion of QuorixW, sharing its core.
#include "cli/CliCommands.h"
#include "core/settings/AppDir.h"
#include "core/settings/Version.h"
#include "core/store/FileNameCase.h"
#include "core/store/IoError.h"
#include "core/text/Cp932Codec.h"

#include <cerrno>
#include <cstring>
#include <string>

using namespace quorix;
using namespace quorix::cli;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs("quorixw-cli: no command given\n", stderr);
        PrintUsage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        std::printf("quorixw-cli (QuorixW) %s\n", kVersionText);
        return 0;
    }
    if (args[0] == "help") {
        // help: every command; help COMMAND: that command's usage and what it does.
        if (args.size() == 1) {
            PrintUsage(stdout);
            return 0;
        }
        const CliCommand* asked = FindCommand(args[1]);
        if (args.size() > 2 || !asked) {
            if (args.size() > 2)
                std::fputs("quorixw-cli help: one COMMAND only\n", stderr);
            else
                std::fprintf(stderr, "quorixw-cli help: unknown command '%s'\n", args[1].c_str());
            PrintUsage(stderr);
            return 2;
        }
        PrintCommandHelp(stdout, *asked);
        return 0;
    }
    const CliCommand* command = FindCommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "quorixw-cli: unknown command '%s'\n", args[0].c_str());
        PrintUsage(stderr);
        return 2;
    }
    // COMMAND --help (before a "--"): that command's usage, whatever else is given.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            PrintCommandHelp(stdout, *command);
            return 0;
        }
        if (args[i] == "--data")
            ++i; // its value is a file name, whatever it looks like
    }
    CliContext ctx;
    ctx.Command = command;

    // Without the CP932 tables every Japanese field would be written back as "?" or lost.
    if (const Cp932State codec = Cp932Readiness(); !codec.Ready) {
        std::fprintf(stderr, "quorixw-cli: %s\n", Cp932FailureText(codec).c_str());
        return 1;
    }

    ctx.ProgramFile = ProgramFilePath(argv[0]);
    bool haveData = false;
    bool options = true; // until "--": what follows it is taken as it stands
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (!options) {
            ctx.Args.push_back(args[i]);
        } else if (args[i] == "--") {
            options = false;
            ctx.Args.push_back(args[i]);
        } else if (args[i] == "--data") {
            if (i + 1 >= args.size())
                return UsageError(ctx, "--data needs a file name");
            ctx.DataFile = args[++i];
            haveData = true;
        } else if (args[i] == "--raw") {
            ctx.Raw = true;
        } else {
            ctx.Args.push_back(args[i]);
        }
    }
    if (!haveData) {
        // The program's directory is where the GUI looks too (both are built side by side).
        const std::string appDir = ResolveAppDir(ctx.ProgramFile);
        ctx.DataFile = DefaultDataFileName(ctx.ProgramFile, appDir);
    }
    // A name that differs only in letter case from one file there means that file.
    ctx.DataFile = MeantFileName(ctx.DataFile);
    const int status = command->Run(ctx);
    // Output that could not be written (a full disk, a closed pipe) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        std::fprintf(stderr, "書込ｴﾗｰ: %s\n", IoErrorText(err ? err : EIO).c_str());
        return 1;
    }
    return status;
}
