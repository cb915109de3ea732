#include "core/store/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

int KindError(mode_t mode) {
    if (S_ISREG(mode))
        return 0;
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

} // namespace

int OpenRegularFile(const std::string& path, int& fd) {
    fd = -1;
    if (path.empty())
        return ENOENT;
    // Look before opening: opening a device may have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno;
    if (const int err = KindError(st.st_mode))
        return err;
    // The name may have been replaced since: the open does not wait, and what was opened is
    // checked again.
    const int f = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (f < 0)
        return errno;
    int err = 0;
    if (::fstat(f, &st) != 0)
        err = errno;
    else
        err = KindError(st.st_mode);
    if (!err) {
        const int flags = ::fcntl(f, F_GETFL);
        if (flags < 0 || ::fcntl(f, F_SETFL, flags & ~O_NONBLOCK) != 0)
            err = errno;
    }
    if (err) {
        ::close(f);
        return err;
    }
    fd = f;
    return 0;
}

bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, bool& cut) {
    bytes.clear();
    cut = false;
    int fd = -1;
    if (OpenRegularFile(path, fd) != 0)
        return false;
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(got));
        if (bytes.size() > limit) {
            bytes.resize(limit);
            cut = true;
            break;
        }
    }
    ::close(fd);
    return true;
}

} // namespace quorix
