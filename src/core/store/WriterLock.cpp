#include "core/store/WriterLock.h"

#include "core/store/IoError.h"
#include "core/store/PathParts.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace quorix {

int WriterLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
    Release();
    const std::string folder = FolderOf(ResolvedFile(path));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            FFd = fd;
            return 0;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int err = errno;
            ::close(fd);
            return err;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ::close(fd);
            return ETIMEDOUT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void WriterLock::Release() {
    if (FFd >= 0) {
        ::close(FFd); // closing the only descriptor ends the flock
        FFd = -1;
    }
}

std::string WriterLockMessage(const std::string& path, int err) {
    if (err == ETIMEDOUT)
        return "ﾃﾞｰﾀﾌｧｲﾙ[" + path +
               "]は他のﾌﾟﾛｸﾞﾗﾑが書き込み中です。しばらくしてからやり直してください。";
    return "ﾃﾞｰﾀﾌｧｲﾙ[" + path + "]のﾌｫﾙﾀﾞを開けません: " + IoErrorText(err);
}

} // namespace quorix
