#include "core/store/IdStore.h"
#include "core/text/CaseFold.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using namespace quorix;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle = "") {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    return r;
}

std::vector<std::string> Ids(const TIdStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i)
        out.emplace_back(s.IdAt(i)->Rec.ID());
    return out;
}

std::vector<std::string> Handles(const TIdStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i)
        out.emplace_back(s.HandleAt(i)->Rec.Handle());
    return out;
}

void ExpectIndexesMatch(const TIdStore& s) {
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.IdAt(i)->IdIndex, i);
        EXPECT_EQ(s.HandleAt(i)->HandleIndex, i);
    }
}

} // namespace

TEST(Record, FieldsSitAtTheirOffsetsAndAreCutToCapacity) {
    TIdRecord r;
    r.Set(Field::ID, "ABC12345XYZ"); // cut to 8
    r.Set(Field::Handle, std::string(30, 'h'));
    r.Set(Field::Memo7, "m7");
    r.Set(Field::LastPick, "2026/12/15 10:00:00");
    EXPECT_EQ(r.ID(), "ABC12345");
    EXPECT_EQ(r.Bytes[0], 8);
    EXPECT_EQ(r.Handle().size(), 24u);
    EXPECT_EQ(r.Bytes[9], 24);
    EXPECT_EQ(r.Bytes[520], 2);
    EXPECT_EQ(r.Bytes[521], 'm');
    EXPECT_EQ(r.Bytes[626], 19);
    EXPECT_EQ(r.LastPick(), "2026/12/15 10:00:00");
}

TEST(Record, LengthByteIsNeverTrustedBeyondCapacity) {
    TIdRecord r;
    r.Bytes[0] = 255;   // ID claims 255 bytes
    r.Bytes[626] = 200; // LastPick claims 200
    EXPECT_EQ(r.ID().size(), 8u);
    EXPECT_EQ(r.LastPick().size(), 24u);
}

TEST(Store, InsertPlacesInSortedOrderAndRenumbers) {
    TIdStore s;
    s.Insert(Rec("ABD00001", "zed"));
    s.Insert(Rec("ABB99999", "amy"));
    const int pos = s.Insert(Rec("ABC12345", "Kay"));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(Ids(s), (std::vector<std::string>{"ABB99999", "ABC12345", "ABD00001"}));
    EXPECT_EQ(Handles(s), (std::vector<std::string>{"amy", "Kay", "zed"}));
    ExpectIndexesMatch(s);
}

TEST(Store, FindIdIgnoresCaseAndReturnsTheFirstOfRepeatedIds) {
    TIdStore s;
    s.Insert(Rec("ABC12345", "first"));
    s.Insert(Rec("XYZ00000"));
    s.Insert(Rec("abc12345", "second")); // goes after the equal entry
    EXPECT_EQ(s.FindID("abc12345"), 0);
    EXPECT_EQ(s.IdAt(0)->Rec.Handle(), "first");
    EXPECT_EQ(s.IdAt(1)->Rec.Handle(), "second");
    EXPECT_EQ(s.FindID("XYZ00000"), 2);
    EXPECT_EQ(s.FindID("ABC1234"), -1);
    EXPECT_EQ(s.FindID(""), -1);
}

TEST(Store, RepeatedHandlesEachKeepTheirOwnEntry) {
    TIdStore s;
    s.Insert(Rec("AAA00002", "same"));
    s.Insert(Rec("AAA00001", "same"));
    ASSERT_EQ(s.Count(), 2);
    // Each HandleCombo entry leads back to its own IDlist entry.
    EXPECT_EQ(s.HandleAt(0)->Rec.ID(), "AAA00002");
    EXPECT_EQ(s.HandleAt(1)->Rec.ID(), "AAA00001");
    EXPECT_EQ(s.IdAt(s.HandleAt(0)->IdIndex), s.HandleAt(0));
    EXPECT_EQ(s.HandleAt(s.IdAt(0)->HandleIndex), s.IdAt(0));
}

TEST(Store, RemoveAndClearKeepInvariants) {
    TIdStore s;
    s.SearchListIndexSet(); // empty: nothing happens
    s.AllDataClear();
    for (const char* id : {"CCC00003", "AAA00001", "BBB00002"})
        s.Insert(Rec(id, std::string("h") + id[0]));
    s.Remove(1);
    EXPECT_EQ(Ids(s), (std::vector<std::string>{"AAA00001", "CCC00003"}));
    EXPECT_EQ(Handles(s), (std::vector<std::string>{"hA", "hC"}));
    ExpectIndexesMatch(s);
    s.Remove(0);
    s.Remove(0);
    EXPECT_EQ(s.Count(), 0);
    s.Remove(0); // out of range: nothing
    s.Insert(Rec("DDD00004"));
    s.AllDataClear();
    EXPECT_TRUE(s.Empty());
}

TEST(Store, ReplaceHandleKeepsTheEntryInPlace) {
    TIdStore s;
    s.Insert(Rec("AAA00001", "alpha"));
    s.Insert(Rec("BBB00002", "beta"));
    s.ReplaceHandle(s.IdAt(0), "zulu");
    EXPECT_EQ(Handles(s), (std::vector<std::string>{"zulu", "beta"}));
    ExpectIndexesMatch(s);
}

// The store's ID order and its search keys rest on IDs that never change in place: what the
// store hands out can set every other field, and has no way to set the ID or to replace the
// whole record.
template <class R>
concept CanSetId = requires(R& r, BytesView v) {
    r.Set(Field::ID, v);
}
|| requires(R& r, BytesView v) {
    r.SetID(v);
};
static_assert(CanSetId<TIdRecord>); // the check finds a setter where there is one
static_assert(!CanSetId<TStoredRecord>);
static_assert(std::is_same_v<decltype(std::declval<TIdStore&>().RecordAt(0)), TStoredRecord&>);
static_assert(std::is_same_v<decltype(TIdNode::Rec), TStoredRecord>);
static_assert(!std::is_assignable_v<TStoredRecord&, const TStoredRecord&>);
static_assert(!std::is_assignable_v<TStoredRecord&, const TIdRecord&>);
static_assert(!std::is_convertible_v<TStoredRecord&, TIdRecord&>);
// Nodes are read-only outside the store: their list positions are the store's to keep.
static_assert(std::is_same_v<decltype(std::declval<TIdStore&>().IdAt(0)), const TIdNode*>);
static_assert(std::is_same_v<decltype(std::declval<TIdStore&>().HandleAt(0)), const TIdNode*>);

TEST(Store, EditingInPlaceKeepsIdsAndTheirSearch) {
    TIdStore s;
    for (const char* id : {"MMM00005", "aaa00001", "ZZZ00009", "AAA00001", "kkk00003"})
        s.Insert(Rec(id, id));
    const std::vector<std::string> ids = Ids(s);
    const std::vector<std::uint64_t> keys = s.IdKeys();
    for (int i = 0; i < s.Count(); ++i) {
        TStoredRecord& r = s.RecordAt(i % 2 ? i : s.HandleAt(i)->IdIndex);
        r.SetHandle("000 first now");
        for (int m = 0; m <= 8; ++m) // 0 and 8 name no memo
            r.SetMemo(m, "ZZZ99999 " + std::to_string(m));
        r.SetFirstRegist("2000/01/01 0:00:00");
        r.SetLastPick("2030/12/31 23:59:59");
    }
    EXPECT_EQ(Ids(s), ids);
    EXPECT_EQ(s.IdKeys(), keys);
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.FindID(ids[static_cast<std::size_t>(i)]), i == 1 ? 0 : i);
        EXPECT_EQ(s.RecordAt(i).Memo(7), "ZZZ99999 7");
        EXPECT_EQ(s.RecordAt(i).Handle(), "000 first now");
    }
    EXPECT_EQ(s.FindID("ZZZ99999"), -1);
}

// The same records (ID, handle) loaded into `loaded` and inserted one by one into `inserted`.
void LoadAndInsert(const std::vector<std::pair<std::string, std::string>>& recs, TIdStore& loaded,
                   TIdStore& inserted) {
    loaded.BeginLoad();
    for (const auto& [id, h] : recs) {
        loaded.AppendLoaded(Rec(id, h));
        inserted.Insert(Rec(id, h));
    }
    loaded.FinishLoad();
}

TEST(Store, LoadingSortsStablyLikeInsertionOneByOne) {
    const std::vector<std::pair<std::string, std::string>> recs = {{"ZZZ00001", "b"},
                                                                   {"aaa00001", "B"},
                                                                   {"AAA00001", "a"},
                                                                   {"MMM00001", "_"},
                                                                   {"mmm00001", "b"}};
    TIdStore loaded, inserted;
    LoadAndInsert(recs, loaded, inserted);
    EXPECT_EQ(Ids(loaded), Ids(inserted));
    EXPECT_EQ(Handles(loaded), Handles(inserted));
    EXPECT_EQ(Handles(loaded), (std::vector<std::string>{"_", "a", "b", "B", "b"}));
    ExpectIndexesMatch(loaded);
}

TEST(Store, LoadingAgreesWithInsertionForOddTexts) {
    // Texts of bytes that fold or sort unusually, with long shared prefixes and repeats:
    // the packed sort keys must order them exactly as inserting one by one does.
    const std::vector<std::string> pieces = {
        "a", "A", std::string(1, '\0'), "\x82\x60", "\x82\x81", "\x82", "\xff", "z", "_"};
    std::uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<std::pair<std::string, std::string>> recs;
    for (int i = 0; i < 3000; ++i) {
        std::string id, handle(static_cast<std::size_t>(next() >> 27), 'x'); // shared prefix
        for (int k = static_cast<int>(next() >> 29); k > 0; --k)
            id += pieces[(next() >> 16) % pieces.size()];
        for (int k = static_cast<int>(next() >> 28); k > 0; --k)
            handle += pieces[(next() >> 16) % pieces.size()];
        recs.emplace_back(id, handle);
    }
    TIdStore loaded, inserted;
    LoadAndInsert(recs, loaded, inserted);
    ASSERT_EQ(loaded.Count(), inserted.Count());
    for (int i = 0; i < loaded.Count(); ++i) {
        // The same record at each place, not only an equal text.
        ASSERT_EQ(loaded.IdAt(i)->Rec.Record().Bytes, inserted.IdAt(i)->Rec.Record().Bytes) << i;
        ASSERT_EQ(loaded.HandleAt(i)->Rec.Record().Bytes, inserted.HandleAt(i)->Rec.Record().Bytes)
            << i;
    }
    ExpectIndexesMatch(loaded);
}

namespace {
struct RecordingObserver : StoreObserver {
    std::vector<std::string> Events;
    void BeforeInsert(int i, int h) override {
        Events.push_back("+" + std::to_string(i) + "," + std::to_string(h));
    }
    void BeforeRemove(int i, int h) override {
        Events.push_back("-" + std::to_string(i) + "," + std::to_string(h));
    }
    void HandleChanged(int h) override { Events.push_back("h" + std::to_string(h)); }
    void BeforeReset() override { Events.push_back("reset"); }
    void AfterReset() override { Events.push_back("/reset"); }
};
} // namespace

TEST(Store, ObserverHearsEveryChangeWithPositions) {
    TIdStore s;
    RecordingObserver obs;
    s.SetObserver(&obs);
    s.BeginLoad();
    s.AppendLoaded(Rec("BBB00002", "b"));
    s.FinishLoad();
    s.Insert(Rec("AAA00001", "z"));
    s.ReplaceHandle(s.IdAt(0), "y");
    s.Remove(1);
    s.AllDataClear();
    EXPECT_EQ(obs.Events, (std::vector<std::string>{"reset", "/reset", "+0,1", "h1", "-1,0",
                                                    "reset", "/reset"}));
}

TEST(Store, FindIdAgreesWithAScanForOddIds) {
    // Short IDs, trailing zero bytes, double-byte letters and repeats, inserted and loaded.
    const std::vector<std::string> ids = {"ABC12345",
                                          "abc12345",
                                          "AB",
                                          std::string("AB\0", 3),
                                          std::string("AB\0\0", 4),
                                          "\x82\x60",
                                          "\x82\x81",
                                          "ABC",
                                          "ABD",
                                          "",
                                          "Z",
                                          "_",
                                          "a_b",
                                          "\x83\x41"
                                          "A",
                                          "\x83\x5F"
                                          "a"};
    std::vector<std::string> probes = ids;
    probes.insert(probes.end(), {"ab", "abc", "ABC123456", std::string("ab\0", 3),
                                 "\x83\x61"
                                 "a"});
    for (bool viaLoad : {false, true}) {
        TIdStore s;
        if (viaLoad) {
            s.BeginLoad();
            for (const auto& id : ids)
                s.AppendLoaded(Rec(id));
            s.FinishLoad();
        } else {
            for (const auto& id : ids)
                s.Insert(Rec(id));
        }
        for (const auto& p : probes) {
            int expected = -1;
            for (int i = 0; i < s.Count() && expected < 0; ++i)
                if (EqualFolded(s.IdAt(i)->Rec.ID(), p))
                    expected = i;
            EXPECT_EQ(s.FindID(p), expected) << (viaLoad ? "loaded: " : "inserted: ") << p;
        }
        // Keys never decrease along the list.
        for (std::size_t i = 1; i < s.IdKeys().size(); ++i)
            EXPECT_LE(s.IdKeys()[i - 1], s.IdKeys()[i]);
        s.Remove(s.FindID("AB"));
        EXPECT_EQ(s.IdKeys().size(), static_cast<std::size_t>(s.Count()));
    }
}

namespace {
// Records in no order, with handles equal but for case, empty handles and one handle that is
// a prefix of another, loaded as a data file is loaded.
const std::vector<TIdRecord>& Unsorted() {
    static const std::vector<TIdRecord> recs = {
        Rec("ZZZ00001", "kay"), Rec("AAA00001", "Kay"), Rec("MMM00001", ""),
        Rec("BBB00001", "al"),  Rec("CCC00001", "Al"),  Rec("DDD00001", "alan"),
        Rec("EEE00001", ""),    Rec("FFF00001", "_x"),  Rec("GGG00001", "KAY"),
    };
    return recs;
}

void LoadAsFile(TIdStore& s) {
    s.BeginLoad();
    for (const auto& r : Unsorted())
        s.AppendLoaded(r);
    s.FinishLoad();
}
} // namespace

// A load leaves the handle order to be built on first use; whatever comes first (the place of
// one node, an entry, or a change to the store), the order and the positions are those of a
// store that inserted the same records one by one.
// Handles alike in their first 8 or 12 bytes (letter case aside), some longer than others,
// some equal, and empty ones: the built order is the inserted one, equal handles by ID.
TEST(Store, HandleOrderOfHandlesAlikeInTheirFirstBytes) {
    const std::vector<TIdRecord> recs = {
        Rec("AAA00009", "membername_b"),
        Rec("AAA00002", "MEMBERNAME_a"),
        Rec("AAA00007", "membername"),
        Rec("AAA00004", "MemberName_a"),
        Rec("AAA00001", ""),
        Rec("AAA00008", "membernamf"),
        Rec("AAA00003", "membername_a"),
        Rec("AAA00006", ""),
        Rec("AAA00005", "Membername"),
        // Alike in their first 12 bytes too.
        Rec("AAA00012", "membername_ab"),
        Rec("AAA00011", "MEMBERNAME_Aa"),
        Rec("AAA00010", "membername_a "),
        Rec("AAA00013", "Membername_AB"),
    };
    TIdStore inserted;
    TIdStore loaded;
    loaded.BeginLoad();
    for (const auto& r : recs) {
        inserted.Insert(r);
        loaded.AppendLoaded(r);
    }
    loaded.FinishLoad();
    loaded.BuildHandleOrder();
    ASSERT_EQ(loaded.Count(), inserted.Count());
    for (int i = 0; i < loaded.Count(); ++i)
        EXPECT_EQ(loaded.HandleAt(i)->Rec.ID(), inserted.HandleAt(i)->Rec.ID()) << i;
    ExpectIndexesMatch(loaded);
}

TEST(Store, HandleOrderBuiltOnFirstUseIsTheInsertedOrder) {
    TIdStore inserted;
    for (const auto& r : Unsorted())
        inserted.Insert(r);

    {
        TIdStore s;
        LoadAsFile(s);
        // The first entry, which a list view asks for at once, without the build.
        EXPECT_EQ(s.HandleAt(0)->Rec.ID(), inserted.HandleAt(0)->Rec.ID());
        EXPECT_TRUE(s.HandleOrderPending());
        EXPECT_EQ(s.HandleIndexOf(s.HandleAt(0)), 0);
        EXPECT_EQ(Handles(s), Handles(inserted));
        ExpectIndexesMatch(s);
    }
    for (int i = 0; i < inserted.Count(); ++i) {
        TIdStore s;
        LoadAsFile(s);
        EXPECT_TRUE(s.HandleOrderPending());
        EXPECT_EQ(Ids(s), Ids(inserted));
        const int pos = s.HandleIndexOf(s.IdAt(i));
        EXPECT_EQ(pos, inserted.IdAt(i)->HandleIndex) << i;
        EXPECT_EQ(s.HandleAt(pos), s.IdAt(i)) << i; // that one entry, without the build
        EXPECT_TRUE(s.HandleOrderPending());
        EXPECT_EQ(Handles(s), Handles(inserted));
        EXPECT_FALSE(s.HandleOrderPending());
        ExpectIndexesMatch(s);
    }

    const std::vector<std::pair<const char*, void (*)(TIdStore&)>> changes = {
        {"insert", [](TIdStore& s) { s.Insert(Rec("HHH00001", "alb")); }},
        {"remove", [](TIdStore& s) { s.Remove(3); }},
        {"replace handle", [](TIdStore& s) { s.ReplaceHandle(s.IdAt(0), "zz"); }},
        {"handle set through the record",
         [](TIdStore& s) {
             s.RecordAt(0).SetHandle("zz");
             s.ReplaceHandle(s.IdAt(0), "zz");
         }},
        {"renumber", [](TIdStore& s) { s.SearchListIndexSet(); }},
        {"build", [](TIdStore& s) { s.BuildHandleOrder(); }},
        {"load again", [](TIdStore& s) { LoadAsFile(s); }},
    };
    for (const auto& [what, change] : changes) {
        TIdStore s, expected;
        LoadAsFile(s);
        for (const auto& r : Unsorted())
            expected.Insert(r);
        change(s);
        change(expected);
        EXPECT_EQ(Ids(s), Ids(expected)) << what;
        EXPECT_EQ(Handles(s), Handles(expected)) << what;
        ExpectIndexesMatch(s);
    }
}
