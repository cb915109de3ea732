#pragma once
// Three-way merge of two versions of a data file's records by ID: `ours` (the records here),
// `theirs` (the file as another machine left it) and, when known, `base` (the file as both
// last had it). IDs match as Find ID matches them (case folded); several records with equal
// IDs are matched in their ID-list order, the first with the first.
//
// Field by field (handle, seven memos, two stamps): a field changed on one side only takes
// that side's value; changed on both to the same value takes it; changed on both differently
// keeps ours and is a conflict, except the last-pick stamp (the later wins) and the
// first-registration stamp (the earlier wins), which never conflict. A record added on both
// sides merges with an empty base field wherever the two differ. A record deleted on one
// side goes when the other left it unchanged; when the other changed it, it stays with those
// changes and is reported. Without a base every record of either side is kept.
//
// A field's stored bytes come from the side whose value it takes, so bytes nobody changed
// stay exactly as stored; a record ours holds keeps ours' ID bytes.
#include "core/store/IdStore.h"

#include <optional>
#include <vector>

namespace quorix {

struct MergeConflict {
    Bytes ID;                  // the merged record's ID bytes
    bool Deleted = false;      // deleted on one side, changed on the other
    std::vector<Field> Fields; // fields changed differently on both sides, in record order
};

struct MergeResult {
    std::vector<TIdRecord> Records; // in ID order, as a load would sort them
    int Kept = 0;                   // records of ours taken as they were
    int Added = 0;                  // records ours did not hold
    int Deleted = 0;                // records of ours removed
    int Merged = 0;                 // records of ours that took changes of theirs
    std::vector<MergeConflict> Conflicts;
};

// The records of a store in IDlist order.
std::vector<TIdRecord> StoreRecords(const TIdStore& store);

// True when every field after the ID holds the same value in `a` and `b`.
bool SameContent(const TIdRecord& a, const TIdRecord& b);

MergeResult MergeRecords(const std::vector<TIdRecord>* base, const std::vector<TIdRecord>& ours,
                         const std::vector<TIdRecord>& theirs);

// Puts `records` into `store` (emptied first) as a load does, in one reset.
void LoadRecords(TIdStore& store, const std::vector<TIdRecord>& records);

// The field's name for reports: "Handle", "Memo1" ... "Memo7", "FirstRegist", "LastPick".
const char* FieldName(Field f);

} // namespace quorix
