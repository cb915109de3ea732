#include "core/pick/IdLookup.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorix {
namespace {

inline std::uint64_t FoldByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<std::uint64_t>(c + 0x20) : c;
}

} // namespace

std::uint64_t FoldedIdKey(const char* id8) {
    std::uint64_t k = 0;
    for (int i = 0; i < 8; ++i)
        k = (k << 8) | FoldByte(static_cast<unsigned char>(id8[i]));
    return k;
}

std::vector<int> FindIdKeys(const TIdStore& store, const std::vector<std::uint64_t>& keys) {
    // The store keeps its folded ID keys in one compact array: a binary search there touches
    // no record. An ID-form key has no zero byte, so an equal key is an equal ID.
    const std::vector<std::uint64_t>& ids = store.IdKeys();
    std::vector<int> result(keys.size(), -1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto it = std::lower_bound(ids.begin(), ids.end(), keys[i]);
        if (it != ids.end() && *it == keys[i])
            result[i] = static_cast<int>(it - ids.begin());
    }
    return result;
}

} // namespace quorix
