#include "core/lineage/WriterId.h"

#include "core/store/AtomicFile.h"
#include "core/store/Recovery.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace quorix {
namespace {

std::string ReadId(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return {};
    char buf[32];
    const ssize_t got = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (got < 16)
        return {};
    std::string id(buf, 16);
    return IsWriterId(id) ? id : std::string();
}

std::string NewId() {
    unsigned char raw[8];
    std::size_t have = 0;
    while (have < sizeof raw) {
        const ssize_t got = ::getrandom(raw + have, sizeof raw - have, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        have += static_cast<std::size_t>(got);
    }
    char hex[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", raw[i]);
    return std::string(hex, 16);
}

} // namespace

bool IsWriterId(const std::string& id) {
    if (id.size() != 16)
        return false;
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string WriterId() {
    const std::string folder = RecoveryFolder();
    const std::string path = folder + "/writer-id";
    if (std::string id = ReadId(path); !id.empty())
        return id;
    if (MakePrivateFolders(folder) != 0)
        return {};
    const std::string id = NewId();
    if (id.empty())
        return {};
    // Written whole beside the name, then linked into place: of two processes making it at
    // once, the first link wins and both use its id.
    char temp[] = "/.writer-id.XXXXXX";
    std::string tempPath = folder + temp;
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    const std::string line = id + "\n";
    const bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
        ::fsync(fd) == 0;
    ::close(fd);
    if (written && ::link(tempPath.c_str(), path.c_str()) != 0 && errno == EEXIST &&
        ReadId(path).empty())
        ::rename(tempPath.c_str(), path.c_str()); // a damaged id file is replaced
    ::unlink(tempPath.c_str());
    return ReadId(path);
}

} // namespace quorix
