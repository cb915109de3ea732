#include "core/pick/IdLookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorix;

namespace {

// The batched lookup gives what Find ID gives, also among stored IDs that are not of the ID
// form: short, lower case, with double-byte characters, repeated.
TEST(IdLookupTest, SameAsFindId) {
    unsigned seed = 99;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    const char* alphabet[] = {"A", "b", "B", "1", "2", "\x82\x60", "\x82\x81", "\x83", "_", "z"};
    auto randomId = [&] {
        std::string id;
        const std::size_t len = next() % 10;
        while (id.size() < len)
            id += alphabet[next() % 10];
        return id;
    };
    auto candidate = [&] {
        std::string id;
        for (int i = 0; i < 3; ++i)
            id += "ABab"[next() % 4];
        for (int i = 0; i < 5; ++i)
            id += "1234"[next() % 4];
        return id;
    };
    TIdStore store;
    for (int i = 0; i < 3000; ++i) {
        TIdRecord r;
        r.Set(Field::ID, i % 3 ? candidate() : randomId());
        store.Insert(r);
    }
    std::vector<std::string> ids;
    std::vector<std::uint64_t> keys;
    for (int i = 0; i < 500; ++i) {
        ids.push_back(candidate());
        std::string upper = ids.back();
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        keys.push_back(FoldedIdKey(upper.data()));
    }
    const std::vector<int> got = FindIdKeys(store, keys);
    int found = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(got[i], store.FindID(ids[i])) << ids[i];
        found += got[i] >= 0;
    }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, 500);
    TIdStore empty;
    EXPECT_EQ(FindIdKeys(empty, keys)[0], -1);
}

} // namespace
