#include "core/lineage/ContentHash.h"

#include "core/store/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace quorix {
namespace {

constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kP5 = 0x27D4EB2F165667C5ULL;

inline std::uint64_t Rotl(std::uint64_t x, int r) {
    return (x << r) | (x >> (64 - r));
}

inline std::uint64_t Load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v; // the byte order of the machine: every supported machine is little-endian
}

inline std::uint64_t Round(std::uint64_t acc, std::uint64_t in) {
    acc += in * kP2;
    acc = Rotl(acc, 31);
    return acc * kP1;
}

inline std::uint64_t Avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

} // namespace

ContentHasher::ContentHasher() : FLanes{kP1 + kP2, kP2, 0, 0ULL - kP1} {}

void ContentHasher::Stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
        FLanes[static_cast<std::size_t>(i)] =
            Round(FLanes[static_cast<std::size_t>(i)], Load64(p + 8 * i));
}

void ContentHasher::Update(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    FTotal += n;
    if (FPendingLen) {
        const std::size_t take = std::min(n, FPending.size() - FPendingLen);
        std::memcpy(FPending.data() + FPendingLen, p, take);
        FPendingLen += take;
        p += take;
        n -= take;
        if (FPendingLen < FPending.size())
            return;
        Stripe(FPending.data());
        FPendingLen = 0;
    }
    // The lanes live in locals across the stripes: the input is bytes, which may alias any
    // member, so working on the members would store and load them again at every stripe.
    std::uint64_t a = FLanes[0], b = FLanes[1], c = FLanes[2], d = FLanes[3];
    for (; n >= 32; n -= 32, p += 32) {
        a = Round(a, Load64(p));
        b = Round(b, Load64(p + 8));
        c = Round(c, Load64(p + 16));
        d = Round(d, Load64(p + 24));
    }
    FLanes = {a, b, c, d};
    std::memcpy(FPending.data(), p, n);
    FPendingLen = n;
}

ContentHash ContentHasher::Finish() const {
    std::uint64_t a = FLanes[0], b = FLanes[1], c = FLanes[2], d = FLanes[3];
    // The tail, padded with its length so that "x" and "x\0" differ.
    std::array<unsigned char, 32> tail{};
    std::memcpy(tail.data(), FPending.data(), FPendingLen);
    tail[31] = static_cast<unsigned char>(FPendingLen + 1);
    a = Round(a, Load64(tail.data()));
    b = Round(b, Load64(tail.data() + 8));
    c = Round(c, Load64(tail.data() + 16));
    d = Round(d, Load64(tail.data() + 24));
    ContentHash h;
    h.Hi = Avalanche(Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18) + FTotal * kP5);
    h.Lo = Avalanche((a ^ Rotl(d, 29)) * kP4 + (b ^ Rotl(c, 41)) * kP3 + (FTotal ^ kP1));
    h.Lo ^= Avalanche(h.Hi + kP4);
    return h;
}

std::string ContentHash::Hex() const {
    static const char* const digits = "0123456789abcdef";
    std::string s(32, '0');
    for (int i = 0; i < 16; ++i) {
        s[static_cast<std::size_t>(15 - i)] = digits[(Hi >> (4 * i)) & 15];
        s[static_cast<std::size_t>(31 - i)] = digits[(Lo >> (4 * i)) & 15];
    }
    return s;
}

std::optional<ContentHash> ContentHash::FromHex(std::string_view hex) {
    if (hex.size() != 32)
        return std::nullopt;
    ContentHash h;
    for (std::size_t i = 0; i < 32; ++i) {
        const char c = hex[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::nullopt;
        std::uint64_t& half = i < 16 ? h.Hi : h.Lo;
        half = (half << 4) | static_cast<std::uint64_t>(v);
    }
    return h;
}

ContentHash HashBytes(std::string_view bytes) {
    ContentHasher h;
    h.Update(bytes.data(), bytes.size());
    return h.Finish();
}

std::optional<ContentHash> HashFile(const std::string& path) {
    int fd = -1;
    if (OpenRegularFile(path, fd) != 0)
        return std::nullopt;
    ContentHasher h;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t got = ::read(fd, buf.data(), buf.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        h.Update(buf.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return h.Finish();
}

} // namespace quorix
