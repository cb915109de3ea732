#include "core/settings/StartFile.h"

#include "core/settings/SettingsCatalogue.h"
#include "core/store/DataFile.h"
#include "core/store/FileNameCase.h"
#include "core/store/IdStore.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {

std::string StartDataFileName(const std::optional<std::string>& param, const TIniGT& ini,
                              const std::string& appDir) {
    if (!param)
        return MeantFileName(ReadStartDataFile(ini, appDir));
    std::string p = *param;
    // A relative name is taken from the current directory once, so that the settings file
    // beside it is the one checked and the one used.
    if (!p.empty() && p.front() != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            p = std::string(cwd) + "/" + p;
    }
    return MeantFileName(p);
}

std::string StartDataFileName(const std::optional<std::string>& param,
                              const std::string& programFile, const std::string& appDir) {
    TIniGT ini(programFile, appDir);
    if (!param)
        ini.SetDefaultFileName();
    return StartDataFileName(param, ini, appDir);
}

bool CreateFirstDataFile(const std::optional<std::string>& param, const std::string& dataFile,
                         const std::string& appDir, bool namedBySettings) {
    if (param || namedBySettings || appDir.empty() ||
        dataFile != appDir + settings::kDefaultDataName)
        return false;
    struct stat st {};
    if (::lstat(dataFile.c_str(), &st) == 0 || errno != ENOENT)
        return false; // something is there (or cannot be told): the load says what
    const TIdStore empty;
    return SaveDataFile(dataFile, empty).Ok();
}

bool CreateFirstDataFile(const std::optional<std::string>& param, const std::string& dataFile,
                         const std::string& programFile, const std::string& appDir) {
    if (param)
        return false;
    TIniGT ini(programFile, appDir);
    ini.SetDefaultFileName();
    const bool named =
        !ini.ReadString(settings::kDataFile.Section, settings::kDataFile.Key, "").empty();
    return CreateFirstDataFile(param, dataFile, appDir, named);
}

} // namespace quorix
