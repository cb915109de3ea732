#include "core/merge/RecordMerge.h"

#include "core/merge/StampTime.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace quorix {
namespace {

constexpr Field kFirstContent = Field::Handle;

// The records of each side whose IDs fold to the same bytes, in ID-list order.
struct IdGroup {
    std::vector<const TIdRecord*> Base, Ours, Theirs;
};

const TIdRecord* At(const std::vector<const TIdRecord*>& v, std::size_t i) {
    return i < v.size() ? v[i] : nullptr;
}

void CopyField(TIdRecord& to, const TIdRecord& from, Field f) {
    const auto& l = kRecordLayout[static_cast<int>(f)];
    std::memcpy(to.Bytes.data() + l.Offset, from.Bytes.data() + l.Offset, 1 + l.Capacity);
}

// Merges two records present on both sides; `base` null means an empty base field wherever
// they differ. Ours' bytes are the start (its ID included); fields taken from theirs are
// copied whole. Returns the fields in conflict.
std::vector<Field> MergeFields(const TIdRecord* base, const TIdRecord& ours,
                               const TIdRecord& theirs, TIdRecord& out) {
    out = ours;
    std::vector<Field> conflicts;
    for (int i = static_cast<int>(kFirstContent); i < kFieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        const BytesView o = ours.Get(f), t = theirs.Get(f);
        if (o == t)
            continue;
        const BytesView b = base ? base->Get(f) : BytesView();
        if (o == b) {
            CopyField(out, theirs, f);
            continue;
        }
        if (t == b)
            continue;
        if (f == Field::LastPick) {
            if (CompareStamps(t, o) > 0)
                CopyField(out, theirs, f);
        } else if (f == Field::FirstRegist) {
            // The earlier stamp wins, and one that does not read as a time loses.
            const int c = CompareStamps(t, o);
            const bool oursReads = ReadStamp(o).has_value(), theirsReads = ReadStamp(t).has_value();
            if (theirsReads && (!oursReads || c < 0))
                CopyField(out, theirs, f);
        } else {
            conflicts.push_back(f);
        }
    }
    return conflicts;
}

} // namespace

std::vector<TIdRecord> StoreRecords(const TIdStore& store) {
    std::vector<TIdRecord> v;
    v.reserve(static_cast<std::size_t>(store.Count()));
    for (int i = 0; i < store.Count(); ++i)
        v.push_back(store.RecordAt(i).Record());
    return v;
}

bool SameContent(const TIdRecord& a, const TIdRecord& b) {
    for (int i = static_cast<int>(kFirstContent); i < kFieldCount; ++i)
        if (a.Get(static_cast<Field>(i)) != b.Get(static_cast<Field>(i)))
            return false;
    return true;
}

MergeResult MergeRecords(const std::vector<TIdRecord>* base, const std::vector<TIdRecord>& ours,
                         const std::vector<TIdRecord>& theirs) {
    // Folded IDs order as the store orders IDs (folded bytes, a shorter prefix first).
    std::map<Bytes, IdGroup> groups;
    if (base)
        for (const auto& r : *base)
            groups[FoldCase(r.ID())].Base.push_back(&r);
    for (const auto& r : ours)
        groups[FoldCase(r.ID())].Ours.push_back(&r);
    for (const auto& r : theirs)
        groups[FoldCase(r.ID())].Theirs.push_back(&r);

    MergeResult result;
    for (const auto& [key, g] : groups) {
        const std::size_t n = std::max({g.Base.size(), g.Ours.size(), g.Theirs.size()});
        for (std::size_t k = 0; k < n; ++k) {
            const TIdRecord* b = At(g.Base, k);
            const TIdRecord* o = At(g.Ours, k);
            const TIdRecord* t = At(g.Theirs, k);
            if (o && t) {
                TIdRecord out;
                auto fields = MergeFields(b, *o, *t, out);
                if (SameContent(out, *o))
                    ++result.Kept;
                else
                    ++result.Merged;
                if (!fields.empty())
                    result.Conflicts.push_back({Bytes(out.ID()), false, std::move(fields)});
                result.Records.push_back(out);
            } else if (o) {
                if (b && SameContent(*o, *b)) {
                    ++result.Deleted; // deleted there, untouched here
                } else {
                    ++result.Kept; // added here, or changed here and deleted there
                    if (b)
                        result.Conflicts.push_back({Bytes(o->ID()), true, {}});
                    result.Records.push_back(*o);
                }
            } else if (t) {
                if (!b || !SameContent(*t, *b)) {
                    ++result.Added; // added there, or changed there and deleted here
                    if (b)
                        result.Conflicts.push_back({Bytes(t->ID()), true, {}});
                    result.Records.push_back(*t);
                }
            }
            // Only in the base: deleted on both sides.
        }
    }
    return result;
}

void LoadRecords(TIdStore& store, const std::vector<TIdRecord>& records) {
    store.BeginLoad();
    store.AllDataClear(); // inside the load: observers see the one reset
    for (const auto& r : records)
        store.AppendLoaded(r);
    store.FinishLoad();
}

const char* FieldName(Field f) {
    static const char* const names[kFieldCount] = {"ID",    "Handle",      "Memo1",   "Memo2",
                                                   "Memo3", "Memo4",       "Memo5",   "Memo6",
                                                   "Memo7", "FirstRegist", "LastPick"};
    return names[static_cast<int>(f)];
}

} // namespace quorix
