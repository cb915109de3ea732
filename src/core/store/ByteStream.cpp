#include "core/store/ByteStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace quorix {
namespace {

// Makes the system call `call` (bytes read, 0 at the end, -1 with errno set) again and again
// until `want` bytes have come in all, the end is reached or an error other than an
// interruption occurs; `got` counts the bytes and is what `call` reads from. Returns 0 or the
// errno value.
template <class Call> int ReadUntil(std::size_t want, std::size_t& got, Call call) {
    got = 0;
    while (got < want) {
        const ssize_t r = call();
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

} // namespace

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
    auto* p = static_cast<char*>(buf);
    return ReadUntil(n, got, [&] { return ::read(FFd, p + got, n - got); });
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
    iovec iov[kMaxPieces];
    return ReadUntil(size * count, got, [&] {
        // From where the last call stopped, possibly inside a piece.
        std::size_t piece = got / size, within = got % size;
        int k = 0;
        for (; k < static_cast<int>(kMaxPieces) && piece < count; ++k, ++piece, within = 0) {
            iov[k].iov_base = first + piece * stride + within;
            iov[k].iov_len = size - within;
        }
        return ::readv(FFd, iov, k);
    });
}

std::int64_t FdSource::Size() const {
    struct stat st {};
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

} // namespace quorix
