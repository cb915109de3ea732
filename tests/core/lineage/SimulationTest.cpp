// Five machines make random offline edits, deletions, additions and picks on their copies of
// one synced folder; a simulated sync tool joins random pairs of them round after round, and
// each machine merges the conflict copies it is left with, as the program does. Once every
// machine has synced with every other, all must hold the same data file, and no edit may be
// lost: each is in the final file unless a later edit of the same field replaced it, a
// deletion made after it was seen removed the record, or a merge listed it as a conflict.
//
// CTest runs a few rounds with fixed seeds. By hand, longer and with a report (rounds,
// merges, conflicts, and each lost edit with its history):
//   QUORIX_SIM_ROUNDS=1000 QUORIX_SIM_SEED=7 QUORIX_SIM_VERBOSE=1
//       core_tests --gtest_filter='*FiveMachines*'
#include "core/merge/StampTime.h"
#include "core/store/DataFile.h"
#include "core/text/CaseFold.h"

#include "SyncSim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace quorix;
using namespace quorix::test;

namespace {

enum class Op { Edit, Delete, Add, Pick };

struct Event {
    int Seq = 0;
    std::size_t Machine = 0;
    Op Kind = Op::Edit;
    std::string Id;
    Field F = Field::Handle;
    std::string Value;
    TIdRecord Seen; // a deletion: the record as the deleting machine had it
};

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string PickStamp(int n) {
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 0;
    t.tm_mday = 1 + n / 86400;
    t.tm_hour = (n / 3600) % 24;
    t.tm_min = (n / 60) % 60;
    t.tm_sec = n % 60;
    return FormatStamp(t);
}

class Simulation {
public:
    Simulation(unsigned seed, bool verbose)
        : FRng(seed), FVerbose(verbose), FSim({"M1", "M2", "M3", "M4", "M5"}) {}

    void Start() {
        ASSERT_TRUE(FSim.Edit(0, [&](TIdStore& s) {
            for (int i = 1; i <= 8; ++i) {
                TIdRecord r;
                const std::string id = "AAA0000" + std::to_string(i);
                r.Set(Field::ID, id);
                r.Set(Field::Handle, "h" + std::to_string(i));
                r.Set(Field::FirstRegist, PickStamp(0));
                r.Set(Field::LastPick, PickStamp(0));
                s.Insert(r);
            }
            return true;
        }));
        ASSERT_TRUE(FSim.SyncAll());
    }

    void Round(int round) {
        for (std::size_t m = 0; m < FSim.Count(); ++m)
            if (Chance(0.5))
                for (int k = 1 + static_cast<int>(FRng() % 2); k > 0; --k)
                    Change(m);
        // A random partition: some pairs meet this round.
        for (std::size_t a = 0; a < FSim.Count(); ++a)
            for (std::size_t b = a + 1; b < FSim.Count(); ++b)
                if (Chance(0.3))
                    FSim.Sync(a, b);
        std::size_t conflicts = 0;
        for (std::size_t m = 0; m < FSim.Count(); ++m)
            for (ConflictMerge& c : FSim.Settle(m)) {
                conflicts += c.Merge.Conflicts.size();
                if (std::getenv("QUORIX_SIM_TRACE"))
                    std::printf("merge on %s of %s, base %s: kept %d added %d deleted %d merged "
                                "%d conflicts %zu%s\n",
                                FSim.At(m).Name.c_str(), c.Copy.c_str(),
                                c.BasePath.empty() ? "none" : c.BasePath.c_str(), c.Merge.Kept,
                                c.Merge.Added, c.Merge.Deleted, c.Merge.Merged,
                                c.Merge.Conflicts.size(), c.Message.c_str());
                FSim.Merges.push_back(std::move(c));
            }
        if (const char* trace = std::getenv("QUORIX_SIM_TRACE"))
            Trace(round, trace);
        if (FVerbose)
            std::printf("round %d: %zu events, %zu merges, %zu conflicts\n", round, FEvents.size(),
                        FSim.Merges.size(), conflicts);
    }

    void Finish() {
        ASSERT_TRUE(FSim.SyncAll(30)) << "the machines never settled";
        const std::string first = ReadAll(FSim.At(0).DataFile());
        for (std::size_t m = 1; m < FSim.Count(); ++m)
            EXPECT_EQ(ReadAll(FSim.At(m).DataFile()), first) << FSim.At(m).Name << " differs";
        CheckNothingLost();
    }

    // Prints where each machine's files hold the record `id` (its LastPick and memos).
    void Trace(int round, const std::string& id) {
        std::printf("-- round %d\n", round);
        for (std::size_t m = 0; m < FSim.Count(); ++m)
            for (const auto& e : std::filesystem::directory_iterator(FSim.At(m).Folder)) {
                if (!e.is_regular_file())
                    continue;
                TIdStore s;
                if (!LoadDataFile(e.path().string(), s).Ok())
                    continue;
                const int at = s.FindID(id);
                std::string what = at < 0 ? "absent" : "";
                for (int k = at; k >= 0 && k < s.Count() && EqualFolded(s.IdAt(k)->Rec.ID(), id);
                     ++k) {
                    const TIdRecord& r = s.IdAt(k)->Rec.Record();
                    what += "[" + std::string(r.FirstRegist()) + " " + std::string(r.LastPick()) +
                            " " + std::string(r.Handle()) + " " + std::string(r.Memo(1)) + " " +
                            std::string(r.Memo(2)) + " " + std::string(r.Memo(3)) + "]";
                }
                std::printf("%s %s: %s\n", FSim.At(m).Name.c_str(), e.path().filename().c_str(),
                            what.c_str());
            }
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(FRng) < p; }

    void Change(std::size_t m) {
        const int seq = ++FSeq;
        const Op kind = static_cast<Op>(FRng() % 4);
        Event e;
        e.Seq = seq;
        e.Machine = m;
        e.Kind = kind;
        std::vector<Event> made;
        FSim.Edit(m, [&](TIdStore& s) {
            if (kind == Op::Add || s.Count() == 0) {
                // A small pool of new IDs: two machines sometimes register the same one.
                const std::string id = "NEW000" + std::to_string(10 + FRng() % 30);
                if (s.FindID(id) >= 0)
                    return false;
                TIdRecord r;
                r.Set(Field::ID, id);
                r.Set(Field::Handle, "a" + std::to_string(seq));
                r.Set(Field::Memo1, "m" + std::to_string(seq));
                r.Set(Field::FirstRegist, PickStamp(seq));
                r.Set(Field::LastPick, PickStamp(seq));
                s.Insert(r);
                e.Kind = Op::Add;
                e.Id = id;
                for (const auto& [f, v] : {std::pair{Field::Handle, r.Get(Field::Handle)},
                                           std::pair{Field::Memo1, r.Get(Field::Memo1)}}) {
                    Event x = e;
                    x.Kind = Op::Edit;
                    x.F = f;
                    x.Value = std::string(v);
                    made.push_back(x);
                }
                return true;
            }
            const int at = static_cast<int>(FRng() % static_cast<unsigned>(s.Count()));
            e.Id = std::string(s.IdAt(at)->Rec.ID());
            if (kind == Op::Delete) {
                // (Of several records of one ID, the one deleted.)
                e.Seen = s.IdAt(at)->Rec.Record();
                s.Remove(at);
            } else if (kind == Op::Pick) {
                e.Value = PickStamp(seq);
                s.RecordAt(at).SetLastPick(e.Value);
            } else {
                const Field fields[] = {Field::Handle, Field::Memo1, Field::Memo2, Field::Memo3};
                e.F = fields[FRng() % 4];
                e.Value = "v" + std::to_string(seq);
                TStoredRecord& r = s.RecordAt(at);
                if (e.F == Field::Handle)
                    r.SetHandle(e.Value);
                else
                    r.SetMemo(static_cast<int>(e.F) - static_cast<int>(Field::Memo1) + 1, e.Value);
            }
            made.push_back(e);
            return true;
        });
        for (Event& x : made)
            FEvents.push_back(std::move(x));
    }

    bool Listed(const std::string& id, Field f, const std::string& v) const {
        for (const ConflictMerge& m : FSim.Merges)
            for (const MergeConflict& c : m.Merge.Conflicts)
                if (EqualFolded(c.ID, id))
                    for (std::size_t i = 0; i < c.Fields.size(); ++i)
                        if (c.Fields[i] == f && (c.Kept[i] == v || c.Other[i] == v))
                            return true;
        return false;
    }

    void CheckNothingLost() {
        TIdStore final;
        ASSERT_TRUE(LoadDataFile(FSim.At(0).DataFile(), final).Ok());
        std::size_t conflicts = 0, lost = 0;
        for (const ConflictMerge& m : FSim.Merges)
            conflicts += m.Merge.Conflicts.size();
        for (const Event& e : FEvents) {
            if (e.Kind != Op::Edit && e.Kind != Op::Pick)
                continue;
            std::vector<const TIdRecord*> now;
            for (int at = final.FindID(e.Id); at >= 0 && at < final.Count(); ++at) {
                if (!EqualFolded(final.IdAt(at)->Rec.ID(), e.Id))
                    break;
                now.push_back(&final.IdAt(at)->Rec.Record());
            }
            bool kept = false;
            for (const TIdRecord* r : now)
                kept |= e.Kind == Op::Pick ? CompareStamps(r->LastPick(), e.Value) >= 0
                                           : r->Get(e.F) == e.Value;
            if (kept || (e.Kind == Op::Pick && now.empty()))
                continue;
            bool replaced = false;
            for (const Event& later : FEvents) {
                if (later.Seq <= e.Seq || !EqualFolded(later.Id, e.Id))
                    continue;
                if (later.Kind == Op::Edit && later.F == e.F && e.Kind == Op::Edit)
                    replaced = true;
                // A deletion made after the edit was seen there (the record may be back,
                // brought by another edit that the deletion had not seen).
                if (later.Kind == Op::Delete &&
                    (e.Kind == Op::Pick ? CompareStamps(later.Seen.LastPick(), e.Value) >= 0
                                        : later.Seen.Get(e.F) == e.Value))
                    replaced = true;
            }
            if (replaced || (e.Kind == Op::Edit && Listed(e.Id, e.F, e.Value)))
                continue;
            if (e.Kind == Op::Pick && now.empty())
                continue;
            ++lost;
            ADD_FAILURE() << "lost: " << (e.Kind == Op::Pick ? "pick" : FieldName(e.F)) << " "
                          << e.Value << " of " << e.Id << " (event " << e.Seq << " on "
                          << FSim.At(e.Machine).Name << ")" << History(e.Id);
        }
        if (FVerbose)
            std::printf("%zu events, %zu merges, %zu conflicts listed, %zu lost\n", FEvents.size(),
                        FSim.Merges.size(), conflicts, lost);
    }

    std::string History(const std::string& id) const {
        std::string h = "\nits history:";
        for (const Event& e : FEvents)
            if (EqualFolded(e.Id, id)) {
                static const char* const kinds[] = {"edit", "delete", "add", "pick"};
                h += "\n  " + std::to_string(e.Seq) + " " + FSim.At(e.Machine).Name + " " +
                     kinds[static_cast<int>(e.Kind)] +
                     (e.Kind == Op::Edit ? std::string(" ") + FieldName(e.F) + "=" + e.Value : "");
            }
        return h;
    }

    std::mt19937 FRng;
    bool FVerbose;
    SyncSim FSim;
    std::vector<Event> FEvents;
    int FSeq = 0;
};

class SimulationTest : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { SetCurrentClock(std::make_shared<SteppingClock>()); }
    void TearDown() override { SetCurrentClock(std::make_shared<SystemClock>()); }
};

TEST_P(SimulationTest, FiveMachinesConvergeAndLoseNothing) {
    const unsigned seed = static_cast<unsigned>(EnvInt("QUORIX_SIM_SEED", 0)) + GetParam();
    const int rounds = EnvInt("QUORIX_SIM_ROUNDS", 25);
    Simulation sim(seed, EnvInt("QUORIX_SIM_VERBOSE", 0) != 0);
    sim.Start();
    for (int r = 1; r <= rounds && !HasFatalFailure(); ++r)
        sim.Round(r);
    sim.Finish();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimulationTest, ::testing::Values(1u, 2u, 3u));

} // namespace
