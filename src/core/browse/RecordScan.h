#pragma once
// Find ID and the memo search over records met one at a time in the data file's order (as
// ScanDataFile hands them out), for a caller that needs one answer and no store. Each gives
// what the same operation gives on the store loaded from those records: the store sorts
// stably by ID, so among equal IDs the first in the file comes first.
#include "core/pick/ResultList.h"
#include "core/store/IdRecord.h"

#include <cstdint>
#include <vector>

namespace quorix {

// The record that TIdStore::FindID(id) would find.
class FindIdScan {
public:
    explicit FindIdScan(BytesView id);
    // False when a record with ID `id` cannot be the one (a filter for ScanDataFile).
    bool Wants(BytesView id) const;
    void Visit(const TIdRecord& rec);
    bool Found() const { return FFound; }
    // The record found (valid when Found()).
    const TIdRecord& Record() const { return FRec; }

private:
    Bytes FId;
    std::uint64_t FKey = 0;
    bool FFound = false;
    TIdRecord FRec;
};

// The lines that SearchMemos(store, text, list) would give.
class MemoSearchScan {
public:
    explicit MemoSearchScan(BytesView text);
    void Visit(const TIdRecord& rec);
    // Empties `list` and adds the hits' result lines in IDlist order; returns their number.
    int Finish(ResultList& list);

private:
    struct Hit {
        std::uint64_t Key; // the folded ID, as the store orders it
        std::uint32_t Len; // the ID's length
        Bytes Line;
    };
    Bytes FText;
    std::vector<Hit> FHits;
};

} // namespace quorix
