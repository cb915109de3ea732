#pragma once
// The program's command line: an optional data file and the options that reach a program
// already running (`--show`, `--toggle`), or print and end (`--help`, `--version`).
// Arguments with one dash are the toolkit's own and are passed over; "--" ends the options.
#include <optional>
#include <string>
#include <vector>

namespace quorix {

struct CommandLine {
    bool Help = false;
    bool Version = false;
    bool Toggle = false;                 // `--toggle`; `--show` is what any start asks
    std::optional<std::string> DataFile; // the first argument that is no option, as given
    std::string Error;                   // an unknown option: the usage is printed, status 2
};

// `args` without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text `--help` prints (UTF-8).
std::string UsageText();

} // namespace quorix
