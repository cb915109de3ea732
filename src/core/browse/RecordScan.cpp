#include "core/browse/RecordScan.h"

#include "core/browse/Search.h"
#include "core/store/IdStore.h"
#include "core/text/CaseFold.h"

#include <algorithm>

namespace quorix {

FindIdScan::FindIdScan(BytesView id) : FId(id), FKey(TIdStore::IdKey(id)) {}

bool FindIdScan::Wants(BytesView id) const {
    return !FFound && FId.size() <= 8 && TIdStore::IdKey(id) == FKey;
}

void FindIdScan::Visit(const TIdRecord& rec) {
    // A stored ID holds at most 8 bytes, so a longer text finds nothing. The key compares
    // eight bytes at once; equal keys still need the exact test (trailing zero bytes).
    if (FFound || FId.size() > 8)
        return;
    const BytesView id = rec.ID();
    if (TIdStore::IdKey(id) == FKey && EqualFolded(id, FId)) {
        FRec = rec;
        FFound = true;
    }
}

MemoSearchScan::MemoSearchScan(BytesView text) : FText(text) {}

void MemoSearchScan::Visit(const TIdRecord& rec) {
    if (SearchSeq(rec, FText))
        FHits.push_back({TIdStore::IdKey(rec.ID()), static_cast<std::uint32_t>(rec.ID().size()),
                         SearchResultLine(rec)});
}

int MemoSearchScan::Finish(ResultList& list) {
    // The hits came in the file's order; IDlist order is the stable sort by ID of that order
    // (a saved file is in it already).
    auto before = [](const Hit& a, const Hit& b) {
        if (a.Key != b.Key)
            return a.Key < b.Key;
        return a.Len < b.Len;
    };
    if (!std::is_sorted(FHits.begin(), FHits.end(), before))
        std::stable_sort(FHits.begin(), FHits.end(), before);
    list.Clear();
    ResultBatch batch;
    for (const Hit& h : FHits)
        batch.Add(h.Line, false);
    list.AddBatch(batch, /*keepEqual=*/true);
    return list.Count();
}

} // namespace quorix
