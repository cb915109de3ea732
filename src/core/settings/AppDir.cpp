#include "core/settings/AppDir.h"

#include "core/settings/IniGT.h"
#include "core/store/AtomicFile.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace quorix {
namespace {

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

// $XDG_DATA_HOME/QuorixW/ or ~/.local/share/QuorixW/, created user-only (0700) when
// missing; empty when there is no home directory.
std::string UserDataDir() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const std::string home = HomeDir(); !home.empty())
        base = home + "/.local/share";
    else
        return {};
    std::string dir = base + "/QuorixW/";
    // A failure shows when a file is written.
    MakePrivateFolders(dir);
    return dir;
}

std::string DirectoryOf(const std::string& programFile) {
    const auto slash = programFile.rfind('/');
    return slash == std::string::npos ? "./" : programFile.substr(0, slash + 1);
}

} // namespace

std::string DesktopEntryName() {
    return QUORIX_APP_ID ".desktop";
}

bool IsInstalledProgram(const std::string& programFile) {
    std::error_code ec;
    return std::filesystem::is_regular_file(
        DirectoryOf(programFile) + "../share/applications/" + DesktopEntryName(), ec);
}

std::string ResolveAppDir(const std::string& programFile) {
    const std::string dir = DirectoryOf(programFile);
    if (!IsInstalledProgram(programFile) && ::access(dir.c_str(), W_OK) == 0)
        return dir;
    const std::string user = UserDataDir();
    return user.empty() ? dir : user;
}

std::string DefaultDataFileName(const std::string& programFile, const std::string& appDir) {
    TIniGT ini(programFile, appDir);
    ini.SetFileName("QuorixW.ini");
    const Bytes name = ini.ReadString("FileName", "Data", appDir + "IDHANDLE.DAT");
    return name.empty() ? appDir + "IDHANDLE.DAT" : name;
}

std::string ProgramFilePath(const char* argv0) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<std::size_t>(n));
    return argv0 ? argv0 : "";
}

} // namespace quorix
