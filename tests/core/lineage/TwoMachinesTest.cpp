// Two machines (two state folders, each with its own copy of one synced data folder) change
// the data file offline; the sync tool meets both changes and leaves a conflict copy, which
// the program merges with the base lineage finds. Each case runs in both orders (which
// machine saved last decides which version becomes the conflict copy).
#include "core/lineage/LineageRecords.h"
#include "core/store/DataFile.h"

#include "SyncSim.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace quorix;
using namespace quorix::test;

namespace {

constexpr const char* T1 = "2025/01/01 1:00:00";
constexpr const char* T2 = "2025/01/02 1:00:00";

TIdRecord Rec(const std::string& id, const std::string& handle, const char* first = T1,
              const char* last = T1) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::FirstRegist, first);
    r.Set(Field::LastPick, last);
    return r;
}

using Action = std::function<bool(TIdStore&)>;

Action SetField(const std::string& id, Field f, const std::string& v) {
    return [=](TIdStore& s) {
        const int at = s.FindID(id);
        if (at < 0)
            return false;
        TStoredRecord& r = s.RecordAt(at);
        if (f == Field::Handle)
            r.SetHandle(v);
        else if (f == Field::LastPick)
            r.SetLastPick(v);
        else
            r.SetMemo(static_cast<int>(f) - static_cast<int>(Field::Memo1) + 1, v);
        return true;
    };
}

Action Delete(const std::string& id) {
    return [=](TIdStore& s) {
        const int at = s.FindID(id);
        if (at < 0)
            return false;
        s.Remove(at);
        return true;
    };
}

Action Add(const TIdRecord& r) {
    return [=](TIdStore& s) {
        s.Insert(r);
        return true;
    };
}

// "ID|handle|memo1|memo2|memo3|first|last" of each record of the file.
std::vector<std::string> Records(const std::string& path) {
    TIdStore store;
    EXPECT_TRUE(LoadDataFile(path, store).Ok()) << path;
    std::vector<std::string> out;
    for (int i = 0; i < store.Count(); ++i) {
        const auto& r = store.IdAt(i)->Rec;
        out.push_back(std::string(r.ID()) + "|" + std::string(r.Handle()) + "|" +
                      std::string(r.Memo(1)) + "|" + std::string(r.Memo(2)) + "|" +
                      std::string(r.Memo(3)) + "|" + std::string(r.FirstRegist()) + "|" +
                      std::string(r.LastPick()));
    }
    return out;
}

// What the merges listed: "ID deleted", "ID Field kept|other", "ID only here|there".
std::set<std::string> Listed(const std::vector<ConflictMerge>& merges) {
    std::set<std::string> out;
    for (const ConflictMerge& m : merges) {
        for (const MergeConflict& c : m.Merge.Conflicts) {
            if (c.Deleted)
                out.insert(c.ID + " deleted");
            for (std::size_t i = 0; i < c.Fields.size(); ++i)
                out.insert(c.ID + " " + FieldName(c.Fields[i]) + " " + c.Kept[i] + "|" +
                           c.Other[i]);
        }
        for (const Bytes& id : m.Merge.OnlyOurs)
            out.insert(id + " only here");
        for (const Bytes& id : m.Merge.OnlyTheirs)
            out.insert(id + " only there");
    }
    return out;
}

const std::vector<TIdRecord> kStart = {Rec("AAA00001", "a"), Rec("BBB00002", "b"),
                                       Rec("CCC00003", "c"), Rec("DDD00004", "d")};

struct Case {
    const char* Name;
    std::vector<Action> Here, There;
    // The file in the end, when "there" saved last and when "here" did (the same unless the
    // newer side's value decides).
    std::vector<std::string> WantThereLast, WantHereLast;
    std::set<std::string> ListedThereLast, ListedHereLast;
    bool DropLineage = false;
};

const std::string A = "AAA00001|a||||" + std::string(T1) + "|" + T1;
const std::string B = "BBB00002|b||||" + std::string(T1) + "|" + T1;
const std::string C = "CCC00003|c||||" + std::string(T1) + "|" + T1;
const std::string D = "DDD00004|d||||" + std::string(T1) + "|" + T1;
const std::string Bedit = "BBB00002|b|there|||" + std::string(T1) + "|" + T1;
const std::string Aedit = "AAA00001|a|there|||" + std::string(T1) + "|" + T1;

std::vector<Case> Cases() {
    return {
        {"delete here, edit of another record there",
         {Delete("AAA00001")},
         {SetField("BBB00002", Field::Memo1, "there")},
         {Bedit, C, D},
         {Bedit, C, D},
         {},
         {}},
        {"two saves here, one there",
         {SetField("AAA00001", Field::Memo2, "A1"), SetField("AAA00001", Field::Memo2, "A2")},
         {SetField("AAA00001", Field::Memo3, "B")},
         {"AAA00001|a||A2|B|" + std::string(T1) + "|" + T1, B, C, D},
         {"AAA00001|a||A2|B|" + std::string(T1) + "|" + T1, B, C, D},
         {},
         {}},
        {"delete here, edit of the same record there",
         {Delete("AAA00001")},
         {SetField("AAA00001", Field::Memo1, "there")},
         {Aedit, B, C, D},
         {Aedit, B, C, D},
         {"AAA00001 deleted"},
         {"AAA00001 deleted"}},
        {"the same new ID on both",
         {Add(Rec("EEE00005", "here", T1, T1))},
         {Add(Rec("EEE00005", "there", T2, T2))},
         {A, B, C, D, "EEE00005|there||||" + std::string(T1) + "|" + T2},
         {A, B, C, D, "EEE00005|here||||" + std::string(T1) + "|" + T2},
         {"EEE00005 Handle there|here"},
         {"EEE00005 Handle here|there"}},
        {"added and deleted again here (the file as it was before), edit there",
         {Add(Rec("EEE00005", "e")), Delete("EEE00005")},
         {SetField("BBB00002", Field::Memo1, "there")},
         {A, Bedit, C, D},
         {A, Bedit, C, D},
         {},
         {}},
        {"lineage gone: nothing undone, nothing dropped, every difference listed",
         {Delete("AAA00001")},
         {SetField("BBB00002", Field::Memo1, "there")},
         {A, Bedit, C, D},
         {A, B, C, D},
         // The side that saved first becomes the copy, merged into the other's file: its
         // values are the older ones, listed beside the newer.
         {"AAA00001 only here", "BBB00002 Memo1 there|"},
         {"AAA00001 only there", "BBB00002 Memo1 |there"},
         true},
    };
}

class TwoMachines : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    void SetUp() override { SetCurrentClock(std::make_shared<SteppingClock>()); }
    void TearDown() override { SetCurrentClock(std::make_shared<SystemClock>()); }
};

// Removes every lineage record in every machine's folder.
void DropLineage(SyncSim& sim) {
    for (std::size_t i = 0; i < sim.Count(); ++i)
        for (const auto& e : std::filesystem::recursive_directory_iterator(sim.At(i).Folder))
            if (e.path().filename().string().find(".lineage.") != std::string::npos)
                std::filesystem::remove(e.path());
}

TEST_P(TwoMachines, ConvergeWithEveryChangeKeptOrListed) {
    const auto& [c, hereLast] = GetParam();
    SyncSim sim({"HERE", "THERE"});
    ASSERT_TRUE(sim.Edit(0, [](TIdStore& s) {
        for (const auto& r : kStart)
            s.Insert(r);
        return true;
    }));
    ASSERT_TRUE(sim.SyncAll());
    auto run = [&](std::size_t m, const std::vector<Action>& actions) {
        for (const Action& a : actions)
            ASSERT_TRUE(sim.Edit(m, a)) << c.Name;
    };
    if (hereLast) {
        run(1, c.There);
        run(0, c.Here);
    } else {
        run(0, c.Here);
        run(1, c.There);
    }
    if (c.DropLineage) {
        sim.Sync(0, 1); // the conflict copy is made
        DropLineage(sim);
    }
    ASSERT_TRUE(sim.SyncAll()) << c.Name;
    const auto want = hereLast ? c.WantHereLast : c.WantThereLast;
    EXPECT_EQ(Records(sim.At(0).DataFile()), want) << c.Name;
    EXPECT_EQ(ReadAll(sim.At(0).DataFile()), ReadAll(sim.At(1).DataFile())) << c.Name;
    EXPECT_EQ(Listed(sim.Merges), hereLast ? c.ListedHereLast : c.ListedThereLast) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoMachines,
                         ::testing::Combine(::testing::ValuesIn(Cases()), ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param).Name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n + (std::get<1>(info.param) ? "_here_last" : "_there_last");
                         });

// Three writers in a chain: A and B diverge, the sync tool leaves the conflict copy, and C,
// which changed nothing, merges it later: the base is found through A's and B's records.
TEST(ThreeMachines, ThirdMachineMergesTheConflictOfTwoOthers) {
    SetCurrentClock(std::make_shared<SteppingClock>());
    for (const bool bLast : {false, true}) {
        SyncSim sim({"A", "B", "C"});
        ASSERT_TRUE(sim.Edit(0, [](TIdStore& s) {
            for (const auto& r : kStart)
                s.Insert(r);
            return true;
        }));
        ASSERT_TRUE(sim.SyncAll());
        if (bLast) {
            ASSERT_TRUE(sim.Edit(0, Delete("AAA00001")));
            ASSERT_TRUE(sim.Edit(1, SetField("BBB00002", Field::Memo1, "there")));
        } else {
            ASSERT_TRUE(sim.Edit(1, SetField("BBB00002", Field::Memo1, "there")));
            ASSERT_TRUE(sim.Edit(0, Delete("AAA00001")));
        }
        sim.Sync(0, 1);
        sim.Sync(0, 2);
        sim.Sync(1, 2);
        const auto merged = sim.Settle(2);
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_FALSE(merged[0].BasePath.empty());
        ASSERT_TRUE(sim.SyncAll());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Records(sim.At(i).DataFile()), (std::vector<std::string>{Bedit, C, D}));
        EXPECT_TRUE(Listed(sim.Merges).empty());
    }
    SetCurrentClock(std::make_shared<SystemClock>());
}

} // namespace
