#include "core/store/RecordLookup.h"

#include "core/text/CaseFold.h"

#include <algorithm>

namespace quorix {

RecordLookup::RecordLookup(const std::vector<Bytes>& ids) {
    for (const Bytes& id : ids) {
        if (id.size() > 8)
            continue; // a stored ID holds at most 8 bytes: it is never found
        const std::uint64_t key = TIdStore::IdKey(id);
        const bool seen = std::any_of(FWanted.begin(), FWanted.end(), [&](const Wanted& w) {
            return w.Key == key && EqualFolded(w.Id, id);
        });
        if (!seen)
            FWanted.push_back({key, id, false, {}});
    }
    std::stable_sort(FWanted.begin(), FWanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.Key < b.Key; });
    FMissing = FWanted.size();
}

bool RecordLookup::Wants(BytesView id) const {
    if (FMissing == 0)
        return false;
    const std::uint64_t key = TIdStore::IdKey(id);
    auto it = std::lower_bound(FWanted.begin(), FWanted.end(), key,
                               [](const Wanted& w, std::uint64_t k) { return w.Key < k; });
    for (; it != FWanted.end() && it->Key == key; ++it)
        if (!it->Found)
            return true;
    return false;
}

void RecordLookup::Visit(const TIdRecord& rec) {
    if (FMissing == 0)
        return;
    const BytesView id = rec.ID();
    const std::uint64_t key = TIdStore::IdKey(id);
    auto it = std::lower_bound(FWanted.begin(), FWanted.end(), key,
                               [](const Wanted& w, std::uint64_t k) { return w.Key < k; });
    // Keys equal to this one belong to IDs equal to it or differing only by trailing zeros.
    for (; it != FWanted.end() && it->Key == key; ++it)
        if (!it->Found && EqualFolded(id, it->Id)) {
            it->Rec = rec;
            it->Found = true;
            --FMissing;
        }
}

const TIdRecord* RecordLookup::Find(BytesView id) const {
    if (id.size() > 8)
        return nullptr;
    const std::uint64_t key = TIdStore::IdKey(id);
    for (const Wanted& w : FWanted)
        if (w.Key == key && w.Found && EqualFolded(w.Id, id))
            return &w.Rec;
    return nullptr;
}

void RecordLookup::AddFoundTo(TIdStore& store) const {
    for (const Wanted& w : FWanted)
        if (w.Found)
            store.Insert(w.Rec);
}

LoadResult LookupDataFile(const std::string& path, RecordLookup& lookup) {
    return ScanDataFile(
        path, [&](BytesView id) { return lookup.Wants(id); },
        [&](const TIdRecord& rec) { lookup.Visit(rec); });
}

} // namespace quorix
