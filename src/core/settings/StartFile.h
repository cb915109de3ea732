#pragma once
// The data file a start of the program opens, worked out before the window exists, so that
// its reading can begin at once.
#include "core/settings/IniGT.h"

#include <optional>
#include <string>

namespace quorix {

// The named file (`param`, a relative name taken from the current directory), else the file
// the settings `ini` name (the program directory's default file when they name none), spelt
// as the file system has it (MeantFileName).
std::string StartDataFileName(const std::optional<std::string>& param, const TIniGT& ini,
                              const std::string& appDir);
// The same before any settings are open: the program's own settings file (the program file's
// name with ".ini", in `appDir`) is the one read.
std::string StartDataFileName(const std::optional<std::string>& param,
                              const std::string& programFile, const std::string& appDir);

// The first start, installed or from a build folder: when the data file is named nowhere (not
// on the command line, `param`, and not in the settings: `namedBySettings` false), `dataFile`
// is the default one (`appDir` + "IDHANDLE.DAT") and does not exist, an empty data file is
// created there, so that the start opens empty data instead of reporting a missing file.
// True when the file was created. A file named on the command line or in the settings keeps
// the messages of a missing file (after a first run the settings name the default file).
bool CreateFirstDataFile(const std::optional<std::string>& param, const std::string& dataFile,
                         const std::string& appDir, bool namedBySettings);
// The same, asking the program's own settings file (as StartDataFileName reads it).
bool CreateFirstDataFile(const std::optional<std::string>& param, const std::string& dataFile,
                         const std::string& programFile, const std::string& appDir);

} // namespace quorix
