#include "core/merge/RecoveryMerge.h"

#include "core/text/CaseFold.h"

#include <map>

namespace quorix {
namespace {

struct Sides {
    std::vector<TIdRecord> Base, Ours;
};

bool SameRecords(const std::vector<TIdRecord>& a, const std::vector<const TIdNode*>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].ID() != b[k]->Rec.ID() || !SameContent(a[k], b[k]->Rec.Record()))
            return false;
    return true;
}

} // namespace

RecoveryRestore RestoreRecovery(TIdStore& store, const RecoveryData& data) {
    std::map<Bytes, Sides> ids; // by folded ID, each side in ID-list order
    for (const RecoveryEntry& e : data.Entries) {
        const bool original = e.Tag == 'C' || e.Tag == 'R' || e.Tag == 'S';
        const bool current = e.Tag == 'C' || e.Tag == 'A' || e.Tag == 'S';
        Sides& s = ids[FoldCase((original ? e.Original : e.Current).ID())];
        if (original)
            s.Base.push_back(e.Original);
        if (current)
            s.Ours.push_back(e.Current);
    }
    RecoveryRestore result;
    for (const auto& [key, sides] : ids) {
        std::vector<const TIdNode*> nodes;
        const int first = store.FindID(key);
        for (int pos = first; pos >= 0 && pos < store.Count(); ++pos) {
            const TIdNode* node = store.IdAt(pos);
            if (!EqualFolded(node->Rec.ID(), key))
                break;
            nodes.push_back(node);
        }
        std::vector<TIdRecord> theirs;
        for (const TIdNode* n : nodes)
            theirs.push_back(n->Rec.Record());
        MergeResult m = MergeRecords(&sides.Base, sides.Ours, theirs);
        for (MergeConflict& c : m.Conflicts)
            result.Conflicts.push_back(std::move(c));
        if (SameRecords(m.Records, nodes))
            continue;
        // The ID's records are replaced as a whole, in their order.
        for (std::size_t k = 0; k < nodes.size(); ++k)
            store.Remove(first);
        for (const TIdRecord& r : m.Records)
            store.Insert(r);
        ++result.Changed;
    }
    return result;
}

} // namespace quorix
