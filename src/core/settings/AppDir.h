#pragma once
// Where the program keeps its default files.
#include <string>

namespace quorix {

// The program's directory (with a trailing "/") when it can be written and the program is
// not installed; otherwise the per-user data directory ($XDG_DATA_HOME/QuorixW/ or
// ~/.local/share/QuorixW/), created user-only (0700) when missing.
std::string ResolveAppDir(const std::string& programFile);

// The file name of the program's desktop entry, "<application id>.desktop".
std::string DesktopEntryName();

// True for a program installed into a prefix: its directory is <prefix>/bin/ and the desktop
// entry lies in <prefix>/share/applications/. Such a program never writes beside itself,
// even for a user who could (root under /usr, a prefix in the home folder).
bool IsInstalledProgram(const std::string& programFile);

// The data file the program opens when started without one: the value of [FileName] Data
// in the default settings file, or AppDir + "IDHANDLE.DAT" when missing or empty.
std::string DefaultDataFileName(const std::string& programFile, const std::string& appDir);

// The full path of the running program (/proc/self/exe), or argv0 when it cannot be read.
std::string ProgramFilePath(const char* argv0);

} // namespace quorix
