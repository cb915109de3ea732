// A merge's records come out in the order a load sorts them (folded ID bytes, a shorter
// prefix first), whatever the IDs hold: either case, signs between the capitals and the small
// letters, double-byte characters, short and repeated IDs.
#include "core/merge/RecordMerge.h"
#include "core/text/CaseFold.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorix;

namespace {

TEST(MergeOrder, RecordsComeOutInLoadOrder) {
    std::mt19937 rng(5);
    const std::string alphabet = std::string("AaBbZz_[`@09") + "\x82\xa0\x83\x41";
    auto id = [&] {
        std::string s;
        const int len = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < len; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    auto side = [&](std::vector<TIdRecord> from) {
        std::vector<TIdRecord> out;
        for (const TIdRecord& r : from)
            if (rng() % 4)
                out.push_back(r);
        for (int i = static_cast<int>(rng() % 4); i > 0; --i) {
            TIdRecord r;
            r.Set(Field::ID, id());
            r.Set(Field::Handle, std::to_string(rng() % 3));
            out.push_back(r);
        }
        // As a load gives them: sorted.
        TIdStore s;
        LoadRecords(s, out);
        return StoreRecords(s);
    };
    for (int round = 0; round < 500; ++round) {
        std::vector<TIdRecord> base;
        for (int i = 0; i < 10; ++i) {
            TIdRecord r;
            r.Set(Field::ID, id());
            base.push_back(r);
        }
        TIdStore b;
        LoadRecords(b, base);
        base = StoreRecords(b);
        const auto ours = side(base), theirs = side(base);
        for (const bool withBase : {true, false}) {
            const MergeResult m = MergeRecords(withBase ? &base : nullptr, ours, theirs);
            for (std::size_t i = 1; i < m.Records.size(); ++i)
                ASSERT_LE(CompareFolded(m.Records[i - 1].ID(), m.Records[i].ID()), 0)
                    << "round " << round << " record " << i;
        }
    }
}

} // namespace
