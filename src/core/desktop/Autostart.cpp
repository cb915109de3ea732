#include "core/desktop/Autostart.h"
#include "core/settings/AppDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

// The characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a string value: backslash, newline, tab and carriage return.
std::string EscapeValue(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

} // namespace

std::string AutostartDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/autostart/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/autostart/";
    return {};
}

std::string AutostartFile() {
    const std::string dir = AutostartDir();
    return dir.empty() ? dir : dir + DesktopEntryName();
}

std::string QuoteExecArgument(const std::string& arg) {
    std::string out;
    bool quote = arg.empty();
    for (char c : arg) {
        if (kReserved.find(c) != std::string_view::npos)
            quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return quote ? '"' + out + '"' : out;
}

std::string AutostartEntryText(const std::string& programFile) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=QuorixW\n"
           "Exec=" +
           EscapeValue(QuoteExecArgument(programFile)) +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntryEnabled(std::istream& in) {
    bool inEntry = false;
    std::string line;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const auto eq = line.find('=');
        if (!inEntry || eq == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (key == "Hidden" && value == "true")
            return false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return false;
    }
    return true;
}

bool AutostartEnabled(const std::string& file) {
    std::ifstream in(file);
    return in && AutostartEntryEnabled(in);
}

std::string WriteAutostart(const std::string& file, const std::string& programFile) {
    const std::filesystem::path target(file);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
        return ec.message();
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ErrnoText(errno);
    const std::string text = AutostartEntryText(programFile);
    int error = 0;
    if (::fchmod(fd, 0644) != 0)
        error = errno;
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return ErrnoText(error);
    }
    return {};
}

std::string RemoveAutostart(const std::string& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT)
        return ErrnoText(errno);
    return {};
}

bool InFlatpakSandbox(const std::string& root) {
    return ::access((root + ".flatpak-info").c_str(), F_OK) == 0;
}

} // namespace quorix
