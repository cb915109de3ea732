#include "core/store/ByteStream.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {

int MemorySource::Read(void* buf, std::size_t n, std::size_t& got) {
    got = std::min(n, FBytes.size() - FPos);
    if (got)
        std::memcpy(buf, FBytes.data() + FPos, got);
    FPos += got;
    return 0;
}

int FdSource::Read(void* buf, std::size_t n, std::size_t& got) {
    got = 0;
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        const ssize_t r = ::read(FFd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return 0;
}

std::int64_t FdSource::Size() const {
    struct stat st {};
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

} // namespace quorix
