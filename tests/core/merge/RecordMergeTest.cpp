#include "core/merge/RecordMerge.h"
#include "core/merge/StampTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quorix;

namespace {

// A record by the fields these cases use; the other memos stay empty.
const std::string T0 = "2024/01/01 0:00:00";
const std::string T1 = "2024/02/01 9:00:00", T2 = "2024/03/01 9:00:00", T3 = "2024/04/01 9:00:00";

struct R {
    R(std::string id, std::string handle = "", std::string memo1 = "", std::string first = T0,
      std::string last = T0)
        : Id(std::move(id)), Handle(std::move(handle)), Memo1(std::move(memo1)),
          First(std::move(first)), Last(std::move(last)) {}
    std::string Id, Handle, Memo1, First, Last;
};

TIdRecord Make(const R& r) {
    TIdRecord rec;
    rec.Set(Field::ID, r.Id);
    rec.Set(Field::Handle, r.Handle);
    rec.Set(Field::Memo1, r.Memo1);
    rec.Set(Field::FirstRegist, r.First);
    rec.Set(Field::LastPick, r.Last);
    return rec;
}

std::vector<TIdRecord> Make(const std::vector<R>& rs) {
    std::vector<TIdRecord> v;
    for (const auto& r : rs)
        v.push_back(Make(r));
    return v;
}

std::string Show(const TIdRecord& r) {
    return std::string(r.ID()) + "|" + std::string(r.Handle()) + "|" + std::string(r.Memo(1)) +
           "|" + std::string(r.FirstRegist()) + "|" + std::string(r.LastPick());
}

std::string Show(const MergeConflict& c) {
    std::string s = c.ID + ":";
    if (c.Deleted)
        return s + "deleted";
    for (Field f : c.Fields)
        s += std::string(FieldName(f)) + ",";
    return s;
}

struct Case {
    const char* Rule;
    std::optional<std::vector<R>> Base;
    std::vector<R> Ours, Theirs;
    std::vector<R> Want;
    std::vector<std::string> Conflicts;
    int Kept, Added, Deleted, Merged;
};

const std::vector<Case> kCases = {
    {"changed on theirs only takes theirs",
     std::vector<R>{{"AAA00001", "h", "m"}},
     {{"AAA00001", "h", "m"}},
     {{"AAA00001", "H2", "m"}},
     {{"AAA00001", "H2", "m"}},
     {},
     0,
     0,
     0,
     1},
    {"changed on ours only keeps ours",
     std::vector<R>{{"AAA00001", "h", "m"}},
     {{"AAA00001", "h", "M2"}},
     {{"AAA00001", "h", "m"}},
     {{"AAA00001", "h", "M2"}},
     {},
     1,
     0,
     0,
     0},
    {"each side changed another field: both taken",
     std::vector<R>{{"AAA00001", "h", "m"}},
     {{"AAA00001", "h", "M2"}},
     {{"AAA00001", "H2", "m"}},
     {{"AAA00001", "H2", "M2"}},
     {},
     0,
     0,
     0,
     1},
    {"changed on both to the same value",
     std::vector<R>{{"AAA00001", "h", "m"}},
     {{"AAA00001", "x", "m"}},
     {{"AAA00001", "x", "m"}},
     {{"AAA00001", "x", "m"}},
     {},
     1,
     0,
     0,
     0},
    {"changed on both differently keeps ours and conflicts",
     std::vector<R>{{"AAA00001", "h", "m"}},
     {{"AAA00001", "o", "mo"}},
     {{"AAA00001", "t", "mt"}},
     {{"AAA00001", "o", "mo"}},
     {"AAA00001:Handle,Memo1,"},
     1,
     0,
     0,
     0},
    {"last pick changed on both: the later wins",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", T0, "2024/02/01 0:00:00"}},
     {{"AAA00001", "h", "", T0, "2024/03/01 0:00:00"}},
     {{"AAA00001", "h", "", T0, "2024/03/01 0:00:00"}},
     {},
     0,
     0,
     0,
     1},
    {"last pick compares as time, not as text",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", T0, "2024/1/5 9:03:00"}},
     {{"AAA00001", "h", "", T0, "2024/01/15 10:00:00"}},
     {{"AAA00001", "h", "", T0, "2024/01/15 10:00:00"}},
     {},
     0,
     0,
     0,
     1},
    {"a two-digit year is 1970-2069",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", T0, "69/01/01 0:00:00"}},
     {{"AAA00001", "h", "", T0, "1999/12/31 23:59:59"}},
     {{"AAA00001", "h", "", T0, "69/01/01 0:00:00"}},
     {},
     1,
     0,
     0,
     0},
    {"equal times keep ours",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", T0, "2024/1/5 9:03:00"}},
     {{"AAA00001", "h", "", T0, "2024/01/05 09:03:00"}},
     {{"AAA00001", "h", "", T0, "2024/1/5 9:03:00"}},
     {},
     1,
     0,
     0,
     0},
    {"first registration changed on both: the earlier wins",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", "2023/06/01 0:00:00", T0}},
     {{"AAA00001", "h", "", "2023/05/01 0:00:00", T0}},
     {{"AAA00001", "h", "", "2023/05/01 0:00:00", T0}},
     {},
     0,
     0,
     0,
     1},
    {"a stamp that does not read as a time loses",
     std::vector<R>{{"AAA00001", "h", "", T0, T0}},
     {{"AAA00001", "h", "", "?", "2024/13/01 0:00:00"}},
     {{"AAA00001", "h", "", "2025/01/01 0:00:00", "2020/01/01 0:00:00"}},
     {{"AAA00001", "h", "", "2025/01/01 0:00:00", "2020/01/01 0:00:00"}},
     {},
     0,
     0,
     0,
     1},
    {"added on one side is added",
     std::vector<R>{},
     {{"AAA00001", "o"}},
     {{"BBB00002", "t"}},
     {{"AAA00001", "o"}, {"BBB00002", "t"}},
     {},
     1,
     1,
     0,
     0},
    {"added on both: one record, every field that differs a conflict",
     std::vector<R>{},
     {{"AAA00001", "o", "", T0, "2024/05/01 0:00:00"}},
     {{"AAA00001", "t", "mt", "2023/01/01 0:00:00", "2024/04/01 0:00:00"}},
     {{"AAA00001", "o", "", "2023/01/01 0:00:00", "2024/05/01 0:00:00"}},
     {"AAA00001:Handle,Memo1,"},
     0,
     0,
     0,
     1},
    {"deleted on theirs, unchanged on ours",
     std::vector<R>{{"AAA00001", "h"}, {"BBB00002", "k"}},
     {{"AAA00001", "h"}, {"BBB00002", "k"}},
     {{"BBB00002", "k"}},
     {{"BBB00002", "k"}},
     {},
     1,
     0,
     1,
     0},
    {"deleted on ours, unchanged on theirs",
     std::vector<R>{{"AAA00001", "h"}, {"BBB00002", "k"}},
     {{"BBB00002", "k"}},
     {{"AAA00001", "h"}, {"BBB00002", "k"}},
     {{"BBB00002", "k"}},
     {},
     1,
     0,
     0,
     0},
    {"deleted on theirs, changed on ours: kept and reported",
     std::vector<R>{{"AAA00001", "h"}},
     {{"AAA00001", "h2"}},
     {},
     {{"AAA00001", "h2"}},
     {"AAA00001:deleted"},
     1,
     0,
     0,
     0},
    {"deleted on ours, changed on theirs: kept and reported",
     std::vector<R>{{"AAA00001", "h"}},
     {},
     {{"AAA00001", "h", "new"}},
     {{"AAA00001", "h", "new"}},
     {"AAA00001:deleted"},
     0,
     1,
     0,
     0},
    {"deleted on both", std::vector<R>{{"AAA00001", "h"}}, {}, {}, {}, {}, 0, 0, 0, 0},
    {"without a base every ID of either side is kept",
     std::nullopt,
     {{"AAA00001", "h"}, {"CCC00003", "c", "mo"}},
     {{"BBB00002", "k"}, {"CCC00003", "c", "mt"}},
     {{"AAA00001", "h"}, {"BBB00002", "k"}, {"CCC00003", "c", "mo"}},
     {"CCC00003:Memo1,"},
     2,
     1,
     0,
     0},
    {"without a base a field empty on one side is a conflict too: nothing tells it was added",
     std::nullopt,
     {{"AAA00001", "h", ""}},
     {{"AAA00001", "h", "mt"}},
     {{"AAA00001", "h", ""}},
     {"AAA00001:Memo1,"},
     1,
     0,
     0,
     0},
    {"IDs match with case folded; ours' ID bytes stay",
     std::vector<R>{{"ABC00001", "h"}},
     {{"abc00001", "h"}},
     {{"ABC00001", "t"}},
     {{"abc00001", "t"}},
     {},
     0,
     0,
     0,
     1},
    {"equal IDs pair in ID-list order",
     std::vector<R>{{"AAA00001", "h1"}, {"AAA00001", "h2"}},
     {{"AAA00001", "h1"}, {"aaa00001", "o2"}},
     {{"AAA00001", "t1"}, {"AAA00001", "h2"}},
     {{"AAA00001", "t1"}, {"aaa00001", "o2"}},
     {},
     1,
     0,
     0,
     1},
    // Equal IDs pair by their first-registration stamp before their places.
    {"a sibling deleted there does not take the place of the one changed here",
     std::vector<R>{{"AAA00001", "h1", "x", T1}, {"AAA00001", "h2", "y", T2}},
     {{"AAA00001", "h1", "x-changed", T1}, {"AAA00001", "h2", "y", T2}},
     {{"AAA00001", "h2", "y", T2}},
     {{"AAA00001", "h1", "x-changed", T1}, {"AAA00001", "h2", "y", T2}},
     {"AAA00001:deleted"},
     2,
     0,
     0,
     0},
    {"a record picked here and deleted there keeps its pick; the sibling keeps its own",
     std::vector<R>{{"ABC00001", "first", "", T1, T1}, {"ABC00001", "second", "", T2, T2}},
     {{"ABC00001", "first", "", T1, T3}, {"ABC00001", "second", "", T2, T2}},
     {{"ABC00001", "second", "", T2, T2}},
     {{"ABC00001", "first", "", T1, T3}, {"ABC00001", "second", "", T2, T2}},
     {"ABC00001:deleted"},
     2,
     0,
     0,
     0},
    {"an untouched sibling deleted there goes; the other stays whole",
     std::vector<R>{{"AAA00001", "h1", "x", T1}, {"AAA00001", "h2", "y", T2}},
     {{"AAA00001", "h1", "x", T1}, {"AAA00001", "h2", "y", T2}},
     {{"AAA00001", "h2", "y-there", T2}},
     {{"AAA00001", "h2", "y-there", T2}},
     {},
     0,
     0,
     1,
     1},
    {"siblings pair by stamp whatever their order in each version",
     std::vector<R>{{"AAA00001", "a", "", T1}, {"AAA00001", "b", "", T2}},
     {{"AAA00001", "a", "", T1}, {"AAA00001", "b", "here", T2}},
     {{"AAA00001", "b", "", T2}, {"AAA00001", "a", "there", T1}},
     {{"AAA00001", "a", "there", T1}, {"AAA00001", "b", "here", T2}},
     {},
     1,
     0,
     0,
     1},
    {"siblings with one stamp pair in order",
     std::vector<R>{{"AAA00001", "a", "", T0}, {"AAA00001", "b", "", T0}},
     {{"AAA00001", "a", "", T0}, {"AAA00001", "b-here", "", T0}},
     {{"AAA00001", "a-there", "", T0}, {"AAA00001", "b", "", T0}},
     {{"AAA00001", "a-there", "", T0}, {"AAA00001", "b-here", "", T0}},
     {},
     1,
     0,
     0,
     1},
    {"a record whose stamp one side changed pairs by its place there",
     std::vector<R>{{"AAA00001", "a", "", T2}, {"AAA00001", "b", "", T3}},
     {{"AAA00001", "a", "", T2}, {"AAA00001", "b", "", T3}},
     {{"AAA00001", "a", "", T1}, {"AAA00001", "b-there", "", T3}},
     {{"AAA00001", "a", "", T1}, {"AAA00001", "b-there", "", T3}},
     {},
     0,
     0,
     0,
     2},
    {"added on both: equal stamps pair first, the rest in order",
     std::vector<R>{},
     {{"AAA00001", "o2", "", T2}, {"AAA00001", "o3", "", T3}},
     {{"AAA00001", "t1", "", T1}, {"AAA00001", "o2", "", T2}},
     {{"AAA00001", "o2", "", T2}, {"AAA00001", "o3", "", T1}},
     {"AAA00001:Handle,"},
     1,
     0,
     0,
     1},
    // The stamps take the later pick and the earlier registration, base or not.
    {"an older pick there never moves the pick back",
     std::vector<R>{{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T0, T2}},
     {{"AAA00001", "h", "", T0, T3}},
     {},
     1,
     0,
     0,
     0},
    {"an older pick here takes the later one there",
     std::vector<R>{{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T0, T2}},
     {{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T0, T3}},
     {},
     0,
     0,
     0,
     1},
    {"a pick that does not read as a time loses though only it changed",
     std::vector<R>{{"AAA00001", "h", "", T0, T1}},
     {{"AAA00001", "h", "", T0, T1}},
     {{"AAA00001", "h", "", T0, "garbled"}},
     {{"AAA00001", "h", "", T0, T1}},
     {},
     1,
     0,
     0,
     0},
    {"a later registration stamp there never replaces the earlier",
     std::vector<R>{{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T0, T3}},
     {{"AAA00001", "h", "", T2, T3}},
     {{"AAA00001", "h", "", T0, T3}},
     {},
     1,
     0,
     0,
     0},
};

class MergeRule : public ::testing::TestWithParam<Case> {};

TEST_P(MergeRule, GivesTheRecordsAndConflicts) {
    const Case& c = GetParam();
    std::optional<std::vector<TIdRecord>> base;
    if (c.Base)
        base = Make(*c.Base);
    const MergeResult m = MergeRecords(base ? &*base : nullptr, Make(c.Ours), Make(c.Theirs));
    std::vector<std::string> got, want, conflicts;
    for (const auto& r : m.Records)
        got.push_back(Show(r));
    for (const auto& r : c.Want)
        want.push_back(Show(Make(r)));
    for (const auto& x : m.Conflicts)
        conflicts.push_back(Show(x));
    EXPECT_EQ(got, want) << c.Rule;
    EXPECT_EQ(conflicts, c.Conflicts) << c.Rule;
    EXPECT_EQ(m.Kept, c.Kept) << c.Rule;
    EXPECT_EQ(m.Added, c.Added) << c.Rule;
    EXPECT_EQ(m.Deleted, c.Deleted) << c.Rule;
    EXPECT_EQ(m.Merged, c.Merged) << c.Rule;
    EXPECT_EQ(m.Removed.size(), static_cast<std::size_t>(m.Deleted)) << c.Rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, MergeRule, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return "rule" + std::to_string(i.index);
                         });

// Bytes after a field's value (left by older programs) stay as stored where nobody changed
// the field, and come with the field from the side whose value is taken.
TEST(RecordMerge, KeepsTheStoredBytesOfEveryField) {
    TIdRecord base = Make(R{"AAA00001", "h", "m"});
    TIdRecord ours = base, theirs = base;
    const auto memo2 = kRecordLayout[static_cast<int>(Field::Memo2)].Offset;
    ours.Bytes[memo2 + 40] = 0x7E; // junk after an empty value, field unchanged
    theirs.Set(Field::Memo1, "new");
    const auto memo1 = kRecordLayout[static_cast<int>(Field::Memo1)].Offset;
    theirs.Bytes[memo1 + 60] = 0x55; // junk that comes with theirs' changed field
    const std::vector<TIdRecord> b{base}, o{ours}, t{theirs};
    const MergeResult m = MergeRecords(&b, o, t);
    ASSERT_EQ(m.Records.size(), 1u);
    TIdRecord want = ours;
    std::copy(theirs.Bytes.begin() + static_cast<long>(memo1),
              theirs.Bytes.begin() + static_cast<long>(memo1 + 81),
              want.Bytes.begin() + static_cast<long>(memo1));
    EXPECT_EQ(m.Records[0].Bytes, want.Bytes);
}

TEST(RecordMerge, AFileMergedWithItselfIsUnchanged) {
    const auto recs = Make(std::vector<R>{
        {"AAA00001", "h", "m"}, {"aaa00001", "x"}, {"BBB00002", "k", "", "?", "bad"}});
    for (bool withBase : {false, true}) {
        const MergeResult m = MergeRecords(withBase ? &recs : nullptr, recs, recs);
        ASSERT_EQ(m.Records.size(), recs.size());
        for (std::size_t i = 0; i < recs.size(); ++i)
            EXPECT_EQ(m.Records[i].Bytes, recs[i].Bytes);
        EXPECT_TRUE(m.Conflicts.empty());
        EXPECT_EQ(m.Kept, 3);
    }
}

// The records of ours that the merge removes are listed by ID, and a version that removes
// many of them is told apart from one that removes a few.
TEST(RecordMerge, ListsTheRecordsItRemoves) {
    const auto base = Make(std::vector<R>{{"AAA00001", "a", "", T1},
                                          {"BBB00002", "b"},
                                          {"bbb00002", "b2", "", T2},
                                          {"CCC00003", "c"},
                                          {"DDD00004", "d"}});
    auto ours = base;
    ours[3].Set(Field::Memo1, "changed here");
    const std::vector<TIdRecord> theirs{base[2]};
    const MergeResult m = MergeRecords(&base, ours, theirs);
    EXPECT_EQ(m.Removed, (std::vector<Bytes>{"AAA00001", "BBB00002", "DDD00004"}));
    EXPECT_EQ(m.Deleted, 3);
    ASSERT_EQ(m.Conflicts.size(), 1u);
    EXPECT_EQ(Show(m.Conflicts[0]), "CCC00003:deleted");
    EXPECT_EQ(m.Records.size(), 2u);
}

TEST(RecordMerge, RemovingMoreThanAQuarterAndAtLeastTwoIsMany) {
    struct Row {
        std::size_t Removed, Total;
        bool Many;
    };
    for (const Row& r : std::vector<Row>{{0, 0, false},
                                         {1, 1, false},
                                         {1, 3, false},
                                         {2, 2, true},
                                         {2, 8, false},
                                         {2, 7, true},
                                         {3, 12, false},
                                         {5, 10, true},
                                         {9, 10, true}})
        EXPECT_EQ(RemovesMany(r.Removed, r.Total), r.Many) << r.Removed << " of " << r.Total;
}

TEST(StampTime, ReadsStampsAsTimes) {
    struct Row {
        const char* Text;
        bool Reads;
        int Year;
    };
    for (const Row& r : std::vector<Row>{{"2024/01/05 9:03:00", true, 2024},
                                         {"69/1/1 0:00:00", true, 2069},
                                         {"70/1/1 0:00:00", true, 1970},
                                         {"2024/1/5 24:00:00", false, 0},
                                         {"2024/1/5", false, 0},
                                         {"2024/1/5 9:03:00 ", false, 0},
                                         {"", false, 0},
                                         {"202/1/5 9:03:00", false, 0}}) {
        const auto t = ReadStamp(r.Text);
        EXPECT_EQ(t.has_value(), r.Reads) << r.Text;
        if (t) {
            EXPECT_EQ(t->Year, r.Year) << r.Text;
        }
    }
}

} // namespace
