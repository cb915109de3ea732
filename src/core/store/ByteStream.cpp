#include "core/store/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace quorix {

int ByteSource::ReadSpread(unsigned char* first, std::size_t stride, std::size_t size,
                           std::size_t count, std::size_t& got) {
    got = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t g = 0;
        const int err = Read(first + i * stride, size, g);
        got += g;
        if (err)
            return err;
        if (g < size)
            break;
    }
    return 0;
}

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

int FdSource::ReadSpread(unsigned char* first, std::size_t stride, std::size_t size,
                         std::size_t count, std::size_t& got) {
#ifdef IOV_MAX
    constexpr std::size_t kMaxPieces = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
    constexpr std::size_t kMaxPieces = 16;
#endif
    got = 0;
    if (size == 0)
        return 0;
    const std::size_t total = size * count;
    iovec iov[kMaxPieces];
    while (got < total) {
        // From where the last call stopped, possibly inside a piece.
        std::size_t piece = got / size, within = got % size;
        int k = 0;
        for (; k < static_cast<int>(kMaxPieces) && piece < count; ++k, ++piece, within = 0) {
            iov[k].iov_base = first + piece * stride + within;
            iov[k].iov_len = size - within;
        }
        const ssize_t r = ::readv(FFd, iov, k);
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
