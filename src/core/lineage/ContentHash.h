#pragma once
// A 128-bit content hash of a data file's bytes, computed as they are written or read, so that
// two machines name the same version alike without comparing files. Not cryptographic: it
// tells versions apart, it does not guard against someone forging a collision (a forged
// version could only make a merge take a wrong base, which is no worse than having none).
// Four lanes of 64-bit multiply-rotate rounds over 32-byte stripes, then two different final
// mixes of the lanes and the length.
#include "core/store/ByteStream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

struct ContentHash {
    std::uint64_t Hi = 0, Lo = 0;
    bool operator==(const ContentHash&) const = default;
    bool operator<(const ContentHash& o) const { return Hi != o.Hi ? Hi < o.Hi : Lo < o.Lo; }
    // 32 lowercase hex digits.
    std::string Hex() const;
    // The hash named by 32 hex digits (either case); nothing for any other text.
    static std::optional<ContentHash> FromHex(std::string_view hex);
};

class ContentHasher {
public:
    ContentHasher();
    void Update(const void* data, std::size_t n);
    ContentHash Finish() const;

private:
    void Stripe(const unsigned char* p);
    std::array<std::uint64_t, 4> FLanes;
    std::array<unsigned char, 32> FPending{};
    std::size_t FPendingLen = 0;
    std::uint64_t FTotal = 0;
};

ContentHash HashBytes(std::string_view bytes);

// The hash of the file at `path`, read whole; nothing when it cannot be read.
std::optional<ContentHash> HashFile(const std::string& path);

// A sink that hashes what passes through it on its way to another sink.
class HashingSink : public ByteSink {
public:
    explicit HashingSink(ByteSink& to) : FTo(to) {}
    int Write(const void* buf, std::size_t n) override {
        if (const int err = FTo.Write(buf, n))
            return err;
        FHasher.Update(buf, n);
        return 0;
    }
    ContentHash Hash() const { return FHasher.Finish(); }

private:
    ByteSink& FTo;
    ContentHasher FHasher;
};

} // namespace quorix
