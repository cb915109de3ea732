#include "core/pick/IdLookup.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorix {
namespace {

inline std::uint64_t FoldByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint64_t>(c + 0x20) : c;
}

// A to Z made small in every byte of `x` (bytes of 0x80 or more unchanged).
inline std::uint64_t FoldAsciiWord(std::uint64_t x) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t atLeastA = low + 0x3f3f3f3f3f3f3f3full; // high bit: byte >= 'A'
    const std::uint64_t aboveZ = low + 0x2525252525252525ull;   // high bit: byte > 'Z'
    const std::uint64_t upper = atLeastA & ~aboveZ & ~x & kHigh;
    return x | (upper >> 2);
}

// Compares a stored ID with a key of eight ASCII bytes as CompareFolded would: byte by byte
// with A-Z folded. A stored byte of 0x80 or more is never folded and, being above every
// ASCII byte, decides exactly as CompareFolded's raw comparison of a lead byte does.
inline int CompareStored(const TIdNode* node, std::uint64_t key) {
    const auto* field = node->Rec.Bytes.data(); // length byte, then up to 8 bytes
    const std::size_t len = field[0] < 8 ? field[0] : 8;
    std::uint64_t raw;
    std::memcpy(&raw, field + 1, 8);
    if constexpr (std::endian::native == std::endian::little) {
        if (len < 8)
            raw &= (std::uint64_t{1} << (8 * len)) - 1;
        raw = __builtin_bswap64(raw);
    } else if (len < 8) {
        raw &= ~((~std::uint64_t{0}) >> (8 * len));
    }
    const std::uint64_t stored = FoldAsciiWord(raw);
    if (stored != key) {
        // A shorter stored ID padded with zero bytes compares as its prefix does, except when
        // the key has a zero byte there, which an ID-form key never has.
        return stored < key ? -1 : 1;
    }
    return len < 8 ? -1 : 0;
}

} // namespace

std::uint64_t FoldedIdKey(const char* id8) {
    std::uint64_t k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 8) | FoldByte(static_cast<unsigned char>(id8[i]));
    return k;
}

std::vector<int> FindIdKeys(const TIdStore& store, const std::vector<std::uint64_t>& keys) {
    constexpr std::size_t kLanes = 32;
    std::vector<int> result(keys.size(), -1);
    const int count = store.Count();
    for (std::size_t base = 0; base < keys.size(); base += kLanes) {
        const std::size_t lanes = std::min(kLanes, keys.size() - base);
        int first[kLanes];
        int len[kLanes];
        const TIdNode* probe[kLanes];
        for (std::size_t l = 0; l < lanes; ++l) {
            first[l] = 0;
            len[l] = count;
        }
        // Lower bound in every lane, one halving step at a time.
        for (bool active = count > 0; active;) {
            active = false;
            for (std::size_t l = 0; l < lanes; ++l) {
                if (len[l] <= 0)
                    continue;
                probe[l] = store.IdAt(first[l] + len[l] / 2);
                __builtin_prefetch(probe[l]->Rec.Bytes.data());
            }
            for (std::size_t l = 0; l < lanes; ++l) {
                if (len[l] <= 0)
                    continue;
                const int half = len[l] / 2;
                if (CompareStored(probe[l], keys[base + l]) < 0) {
                    first[l] += half + 1;
                    len[l] -= half + 1;
                } else {
                    len[l] = half;
                }
                active = active || len[l] > 0;
            }
        }
        for (std::size_t l = 0; l < lanes; ++l)
            if (first[l] < count && CompareStored(store.IdAt(first[l]), keys[base + l]) == 0)
                result[base + l] = first[l];
    }
    return result;
}

} // namespace quorix
