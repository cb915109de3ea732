#include "core/store/FileNameCase.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace quorix {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return i == a.size() && !b[i];
}

} // namespace

std::string MeantFileName(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) == 0)
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = path.substr(folder.size());
    if (name.empty() || name == "." || name == "..")
        return path;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                  ::closedir);
    if (!dir)
        return path;
    std::string found;
    int matches = 0;
    while (const dirent* e = ::readdir(dir.get())) {
        if (EqualIgnoringAsciiCase(name, e->d_name)) {
            if (++matches > 1)
                return path;
            found = e->d_name;
        }
    }
    return matches == 1 ? folder + found : path;
}

} // namespace quorix
