#pragma once
// A stable sort for short fixed-width keys (an ID's 8 folded bytes, a handle's first 12): one
// counting pass per key byte, least significant byte first, skipping the bytes in which every
// key agrees. Where the keys are n IDs this reads and writes each entry a few times, against
// the log2(n) comparisons of a comparison sort, and never compares records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quorix {

// Sorts `v` by the key made of `bytes` bytes, byteOf(entry, 0) the least significant and
// byteOf(entry, bytes - 1) the most; entries with equal keys keep their order. Needs room for
// a second copy of `v` (std::bad_alloc, with `v` unchanged, when there is none).
template <class T, class ByteOf> void RadixSortStable(std::vector<T>& v, int bytes, ByteOf byteOf) {
    const std::size_t n = v.size();
    if (n < 2 || bytes <= 0)
        return;
    using Counts = std::array<std::uint32_t, 256>;
    std::vector<Counts> counts(static_cast<std::size_t>(bytes), Counts{});
    for (const T& e : v)
        for (int b = 0; b < bytes; ++b)
            ++counts[static_cast<std::size_t>(b)][static_cast<std::uint8_t>(byteOf(e, b))];
    std::vector<T> other(n);
    std::vector<T>* from = &v;
    std::vector<T>* to = &other;
    for (int b = 0; b < bytes; ++b) {
        Counts& c = counts[static_cast<std::size_t>(b)];
        // A byte that every key shares leaves the order as it is.
        bool shared = false;
        for (std::uint32_t k : c) {
            if (k == n) {
                shared = true;
                break;
            }
            if (k != 0)
                break;
        }
        if (shared)
            continue;
        std::uint32_t start = 0;
        for (std::uint32_t& k : c) {
            const std::uint32_t here = k;
            k = start;
            start += here;
        }
        for (const T& e : *from)
            (*to)[c[static_cast<std::uint8_t>(byteOf(e, b))]++] = e;
        std::swap(from, to);
    }
    if (from != &v)
        v.swap(other);
}

} // namespace quorix
