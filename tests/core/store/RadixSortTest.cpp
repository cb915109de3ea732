// The radix sort of the load's keys orders exactly as a stable comparison sort does.
#include "core/store/RadixSort.h"
#include "core/store/IdStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace quorix;

namespace {

// An ID's key as the store makes it, its length, and where it stood before sorting.
struct Entry {
    std::uint64_t Key;
    std::uint32_t Len;
    std::uint32_t Index;
};

std::vector<Entry> Entries(const std::vector<std::string>& ids) {
    std::vector<Entry> out;
    for (const std::string& id : ids)
        out.push_back({TIdStore::IdKey(id),
                       static_cast<std::uint32_t>(std::min<std::size_t>(id.size(), 8)),
                       static_cast<std::uint32_t>(out.size())});
    return out;
}

std::vector<std::uint32_t> RadixOrder(std::vector<Entry> v) {
    RadixSortStable(v, 9, [](const Entry& e, int b) {
        return b == 0 ? e.Len : static_cast<std::uint32_t>(e.Key >> (8 * (b - 1)));
    });
    std::vector<std::uint32_t> out;
    for (const Entry& e : v)
        out.push_back(e.Index);
    return out;
}

std::vector<std::uint32_t> StableOrder(std::vector<Entry> v) {
    std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
        return a.Key != b.Key ? a.Key < b.Key : a.Len < b.Len;
    });
    std::vector<std::uint32_t> out;
    for (const Entry& e : v)
        out.push_back(e.Index);
    return out;
}

} // namespace

TEST(RadixSort, OrdersIdsAsAStableComparisonSortDoes) {
    std::vector<std::string> many;
    std::uint32_t seed = 7;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Few distinct IDs in either case: long runs of equal keys whose order must hold.
        std::string id = "ABC" + std::to_string(10000 + (seed >> 24) % 40);
        if (seed & 0x100)
            id[1] = 'b';
        many.push_back(id);
    }
    std::vector<std::string> reversed;
    for (int i = 999; i >= 0; --i)
        reversed.push_back("XYZ" + std::to_string(10000 + i * 89));
    std::vector<std::string> sorted(reversed.rbegin(), reversed.rend());
    const struct {
        const char* Name;
        std::vector<std::string> Ids;
    } cases[] = {
        {"empty", {}},
        {"one", {"ABC12345"}},
        {"two out of order", {"ZZZ99999", "AAA00000"}},
        {"duplicates and case", {"abc00001", "ABC00001", "Abc00001", "ABC00000", "abc00001"}},
        {"already sorted", sorted},
        {"reversed", reversed},
        {"letter and digit extremes",
         {"zzz99999", "AAA00000", "ZZZ99999", "aaa00000", "AAA99999", "ZZZ00000", "zZz00000"}},
        {"differ in the last byte only", {"ABC00009", "ABC00001", "ABC00005", "ABC00001"}},
        {"differ in the first byte only", {"ZBC00001", "ABC00001", "MBC00001", "ABC00001"}},
        {"short, empty and padded with zeros",
         {"ABC", "", std::string("ABC\0", 4), "AB", std::string("ABC\0\0", 5), "", "ABC"}},
        {"high bytes and signs", {"\xff\xff\xff\xff\xff\xff\xff\xff", "_", "\x82\x60", "~", "0"}},
        {"many equal keys", many},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<Entry> entries = Entries(c.Ids);
        EXPECT_EQ(RadixOrder(entries), StableOrder(entries));
    }
}

TEST(RadixSort, KeysOfTwelveBytesFromTwoWords) {
    // A handle's first 12 bytes: a word of 8, then 4 more.
    struct Prefix {
        std::uint64_t Word;
        std::uint32_t Next;
        std::uint32_t Index;
    };
    std::vector<Prefix> v;
    std::uint32_t seed = 99;
    for (std::uint32_t i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint64_t word =
            (seed & 1) ? 0xFFFFFFFFFFFFFFFFull : (seed >> 28) * 0x0101010101010101ull;
        v.push_back({word, (seed >> 8) % 5 * 0x01000001u, i});
    }
    std::vector<Prefix> want = v;
    std::stable_sort(want.begin(), want.end(), [](const Prefix& a, const Prefix& b) {
        return a.Word != b.Word ? a.Word < b.Word : a.Next < b.Next;
    });
    RadixSortStable(v, 12, [](const Prefix& k, int b) {
        return b < 4 ? k.Next >> (8 * b) : static_cast<std::uint32_t>(k.Word >> (8 * (b - 4)));
    });
    ASSERT_EQ(v.size(), want.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i].Index, want[i].Index) << i;
}
