#include "core/merge/RecordMerge.h"

#include "core/merge/StampTime.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

namespace quorix {
namespace {

constexpr Field kFirstContent = Field::Handle;

// The records of each side whose IDs fold to the same bytes, in ID-list order.
struct IdGroup {
    std::vector<const TIdRecord*> Base, Ours, Theirs;
};

// A record under its folded ID (IDs are at most 8 bytes), for grouping by ID.
struct Entry {
    std::array<char, 8> Key{};
    std::uint8_t Len = 0;
    std::uint8_t Side = 0; // 0 base, 1 ours, 2 theirs
    std::uint32_t At = 0;  // the record's place in its version
    const TIdRecord* Rec = nullptr;
};

int CompareKeys(const Entry& a, const Entry& b) {
    if (const int c = std::memcmp(a.Key.data(), b.Key.data(), std::min(a.Len, b.Len)))
        return c;
    return static_cast<int>(a.Len) - static_cast<int>(b.Len);
}

// One record of each version that the merge takes as the same record; null where that
// version does not hold it. OursAt / TheirsAt: the places in the group, for the order.
struct Triple {
    const TIdRecord *B = nullptr, *O = nullptr, *T = nullptr;
    std::size_t OursAt = SIZE_MAX, TheirsAt = SIZE_MAX;
};

// The records of one side of a group, each taken once. Large groups (a file that repeats
// one ID many times) find a stamp through an index, so pairing stays linear.
class Side {
public:
    explicit Side(const std::vector<const TIdRecord*>& records)
        : FRecords(records), FTaken(records.size(), false) {
        if (records.size() > kIndexFrom)
            for (std::size_t i = 0; i < records.size(); ++i)
                FByStamp[Bytes(records[i]->FirstRegist())].Places.push_back(i);
    }
    // The first record not yet taken whose FirstRegist bytes equal `first`.
    std::size_t TakeStamped(BytesView first) {
        if (FRecords.size() <= kIndexFrom) {
            for (std::size_t i = 0; i < FRecords.size(); ++i)
                if (!FTaken[i] && FRecords[i]->FirstRegist() == first)
                    return Take(i);
            return SIZE_MAX;
        }
        const auto it = FByStamp.find(Bytes(first));
        if (it == FByStamp.end())
            return SIZE_MAX;
        Stamped& s = it->second;
        while (s.Next < s.Places.size() && FTaken[s.Places[s.Next]])
            ++s.Next;
        return s.Next < s.Places.size() ? Take(s.Places[s.Next++]) : SIZE_MAX;
    }
    // The first record not yet taken.
    std::size_t TakeNext() {
        while (FNext < FRecords.size() && FTaken[FNext])
            ++FNext;
        return FNext < FRecords.size() ? Take(FNext++) : SIZE_MAX;
    }
    bool Left() {
        while (FNext < FRecords.size() && FTaken[FNext])
            ++FNext;
        return FNext < FRecords.size();
    }
    const TIdRecord* At(std::size_t i) const { return i < FRecords.size() ? FRecords[i] : nullptr; }

private:
    static constexpr std::size_t kIndexFrom = 8;
    struct Stamped {
        std::vector<std::size_t> Places;
        std::size_t Next = 0;
    };
    std::size_t Take(std::size_t i) {
        FTaken[i] = true;
        return i;
    }
    const std::vector<const TIdRecord*>& FRecords;
    std::vector<bool> FTaken;
    std::size_t FNext = 0;
    std::map<Bytes, Stamped> FByStamp;
};

// Pairs the records of a group of equal IDs (see RecordMerge.h), in the order the result
// keeps them: ours' order, then the records only theirs holds in theirs' order.
std::vector<Triple> PairGroup(const IdGroup& g) {
    Side ours(g.Ours), theirs(g.Theirs);
    std::vector<Triple> out;
    auto add = [&](const TIdRecord* b, std::size_t o, std::size_t t) {
        out.push_back({b, ours.At(o), theirs.At(t), o, t});
    };
    // Each side pairs with the base on its own: by stamp, then the base records left over
    // take that side's left-over records in order.
    const std::size_t n = g.Base.size();
    std::vector<std::size_t> oursOf(n, SIZE_MAX), theirsOf(n, SIZE_MAX);
    for (auto [side, of] : {std::pair{&ours, &oursOf}, std::pair{&theirs, &theirsOf}}) {
        for (std::size_t k = 0; k < n; ++k)
            (*of)[k] = side->TakeStamped(g.Base[k]->FirstRegist());
        for (std::size_t k = 0; k < n; ++k)
            if ((*of)[k] == SIZE_MAX)
                (*of)[k] = side->TakeNext();
    }
    for (std::size_t k = 0; k < n; ++k)
        add(g.Base[k], oursOf[k], theirsOf[k]);
    // Added on both sides: by stamp, then in order.
    std::vector<std::size_t> addedHere;
    while (ours.Left()) {
        const std::size_t o = ours.TakeNext();
        const std::size_t t = theirs.TakeStamped(ours.At(o)->FirstRegist());
        if (t != SIZE_MAX)
            add(nullptr, o, t);
        else
            addedHere.push_back(o);
    }
    for (const std::size_t o : addedHere)
        add(nullptr, o, theirs.TakeNext());
    while (theirs.Left())
        add(nullptr, SIZE_MAX, theirs.TakeNext());
    std::stable_sort(out.begin(), out.end(), [](const Triple& a, const Triple& b) {
        return a.OursAt != b.OursAt ? a.OursAt < b.OursAt : a.TheirsAt < b.TheirsAt;
    });
    return out;
}

void CopyField(TIdRecord& to, const TIdRecord& from, Field f) {
    const auto& l = kRecordLayout[static_cast<int>(f)];
    std::memcpy(to.Bytes.data() + l.Offset, from.Bytes.data() + l.Offset, 1 + l.Capacity);
}

// Merges two records present on both sides. `base` null: no base record (added on both
// sides, or no base known at all), so every content field that differs is a conflict and the
// newer side's value is taken. Ours' bytes are the start (its ID included); fields taken
// from theirs are copied whole. Adds the fields in conflict, with both values, to `c`.
void MergeFields(const TIdRecord* base, const TIdRecord& ours, const TIdRecord& theirs,
                 bool theirsNewer, TIdRecord& out, MergeConflict& c) {
    out = ours;
    for (int i = static_cast<int>(kFirstContent); i < kFieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        const BytesView o = ours.Get(f), t = theirs.Get(f);
        if (o == t)
            continue;
        if (f == Field::LastPick) {
            // The later pick, whatever the base held: an older copy never moves it back.
            if (CompareStamps(t, o) > 0)
                CopyField(out, theirs, f);
            continue;
        }
        if (f == Field::FirstRegist) {
            // The earlier stamp wins, and one that does not read as a time loses.
            const bool oursReads = ReadStamp(o).has_value(), theirsReads = ReadStamp(t).has_value();
            if (theirsReads && (!oursReads || CompareStamps(t, o) < 0))
                CopyField(out, theirs, f);
            continue;
        }
        if (base) {
            const BytesView b = base->Get(f);
            if (o == b) {
                CopyField(out, theirs, f);
                continue;
            }
            if (t == b)
                continue;
        }
        const bool takeTheirs = !base && theirsNewer;
        if (takeTheirs)
            CopyField(out, theirs, f);
        c.Fields.push_back(f);
        c.Kept.emplace_back(takeTheirs ? t : o);
        c.Other.emplace_back(takeTheirs ? o : t);
    }
}

MergeConflict DeletedConflict(BytesView id) {
    MergeConflict c;
    c.ID = Bytes(id);
    c.Deleted = true;
    c.Kind = ConflictKind::Deleted;
    return c;
}

} // namespace

std::vector<TIdRecord> StoreRecords(const TIdStore& store) {
    std::vector<TIdRecord> v;
    v.reserve(static_cast<std::size_t>(store.Count()));
    for (int i = 0; i < store.Count(); ++i)
        v.push_back(store.IdAt(i)->Rec.Record()); // a read: not a change for the base
    return v;
}

bool SameContent(const TIdRecord& a, const TIdRecord& b) {
    for (int i = static_cast<int>(kFirstContent); i < kFieldCount; ++i)
        if (a.Get(static_cast<Field>(i)) != b.Get(static_cast<Field>(i)))
            return false;
    return true;
}

MergeResult MergeRecords(const std::vector<TIdRecord>* base, RecordsView ours, RecordsView theirs,
                         MergeOnly keep, MergeSettings settings) {
    // Every record of the three versions under its folded ID, sorted as the store orders IDs
    // (folded bytes, a shorter prefix first), each version's records in their own order.
    std::vector<Entry> entries;
    entries.reserve((base ? base->size() : 0) + ours.size() + theirs.size());
    auto add = [&](const TIdRecord& r, std::uint8_t side, std::size_t at) {
        Entry e;
        const BytesView id = r.ID();
        e.Len = static_cast<std::uint8_t>(std::min(id.size(), e.Key.size()));
        FoldCaseInto(id.substr(0, e.Len), e.Key.data());
        e.Side = side;
        e.At = static_cast<std::uint32_t>(at);
        e.Rec = &r;
        entries.push_back(e);
    };
    if (base)
        for (std::size_t i = 0; i < base->size(); ++i)
            add((*base)[i], 0, i);
    for (std::size_t i = 0; i < ours.size(); ++i)
        add(ours[i], 1, i);
    for (std::size_t i = 0; i < theirs.size(); ++i)
        add(theirs[i], 2, i);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (const int c = CompareKeys(a, b))
            return c < 0;
        return a.Side != b.Side ? a.Side < b.Side : a.At < b.At;
    });

    MergeResult result;
    // Room for every record of both sides: the list is never moved while it grows.
    result.Order.reserve(ours.size() + theirs.size());
    IdGroup g;
    for (std::size_t from = 0; from < entries.size();) {
        g.Base.clear();
        g.Ours.clear();
        g.Theirs.clear();
        std::size_t to = from;
        for (; to < entries.size() && CompareKeys(entries[from], entries[to]) == 0; ++to)
            (entries[to].Side == 0   ? g.Base
             : entries[to].Side == 1 ? g.Ours
                                     : g.Theirs)
                .push_back(entries[to].Rec);
        from = to;
        for (const Triple& p : PairGroup(g)) {
            const TIdRecord* b = p.B;
            const TIdRecord* o = p.O;
            const TIdRecord* t = p.T;
            if (o && t) {
                TIdRecord out;
                MergeConflict c;
                c.Kind = !base ? ConflictKind::NoBase
                         : b   ? ConflictKind::BothChanged
                               : ConflictKind::AddedBoth;
                MergeFields(b, *o, *t, settings.TheirsNewer, out, c);
                if (SameContent(out, *o))
                    ++result.Kept;
                else
                    ++result.Merged;
                if (!c.Fields.empty()) {
                    c.ID = Bytes(out.ID());
                    result.Conflicts.push_back(std::move(c));
                }
                if (out.Bytes == o->Bytes)
                    result.Order.push_back(o);
                else
                    result.Order.push_back(&result.Made.emplace_back(out));
            } else if (o) {
                if (b && SameContent(*o, *b)) {
                    ++result.Deleted; // deleted there, untouched here
                    result.Removed.emplace_back(o->ID());
                } else {
                    ++result.Kept; // added here, or changed here and deleted there
                    if (b)
                        result.Conflicts.push_back(DeletedConflict(o->ID()));
                    else if (!base)
                        result.OnlyOurs.emplace_back(o->ID());
                    result.Order.push_back(o);
                }
            } else if (t) {
                if (!b || !SameContent(*t, *b)) {
                    ++result.Added; // added there, or changed there and deleted here
                    if (b)
                        result.Conflicts.push_back(DeletedConflict(t->ID()));
                    else if (!base)
                        result.OnlyTheirs.emplace_back(t->ID());
                    result.Order.push_back(t);
                }
            }
            // Only in the base: deleted on both sides.
        }
    }
    if (keep == MergeOnly::Records) {
        result.Records.reserve(result.Order.size());
        for (const TIdRecord* r : result.Order)
            result.Records.push_back(*r);
        result.Order.clear();
        result.Made.clear();
    }
    return result;
}

bool RemovesMany(std::size_t removed, std::size_t total) {
    return removed >= 2 && removed * 4 > total;
}

void LoadRecords(TIdStore& store, const std::vector<TIdRecord>& records) {
    store.BeginLoad();
    store.AllDataClear(); // inside the load: observers see the one reset
    for (const auto& r : records)
        store.AppendLoaded(r);
    store.FinishLoad();
}

const char* ConflictKindName(ConflictKind k) {
    switch (k) {
    case ConflictKind::BothChanged:
        return "changed on both";
    case ConflictKind::Deleted:
        return "deleted";
    case ConflictKind::AddedBoth:
        return "added on both";
    case ConflictKind::NoBase:
        return "differs";
    }
    return "";
}

const char* FieldName(Field f) {
    static const char* const names[kFieldCount] = {"ID",    "Handle",      "Memo1",   "Memo2",
                                                   "Memo3", "Memo4",       "Memo5",   "Memo6",
                                                   "Memo7", "FirstRegist", "LastPick"};
    return names[static_cast<int>(f)];
}

} // namespace quorix
