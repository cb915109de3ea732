#pragma once
// Three-way merge of two versions of a data file's records by ID: `ours` (the records here),
// `theirs` (the file as another machine left it) and, when known, `base` (the file as both
// last had it). IDs match as Find ID matches them (case folded).
//
// Several records with equal IDs (registering a listed ID again adds a second record) are
// paired by their first-registration stamp before their places. Each side pairs with the
// base on its own: each base record, in ID-list order, takes the first record of that side
// not yet paired whose FirstRegist bytes equal its own; the base records still unpaired on
// that side then take its left-over records in ID-list order, the first with the first.
// Records of ours and theirs left after that were added on both sides, and pair among
// themselves the same way (equal FirstRegist bytes first, then in order). So a record
// deleted on one side never hands its
// place to a sibling that has another stamp.
//
// Field by field (handle, seven memos): a field changed on one side only takes that side's
// value; changed on both to the same value takes it; changed on both differently keeps ours
// and is a conflict. The two stamps never conflict and ignore the base: LastPick is the
// later of ours and theirs, FirstRegist the earlier; a stamp that does not read as a time
// loses to one that does, and equal times keep ours. So an older copy (a restored backup, a
// machine with a wrong clock) never moves a pick back in time. A record added on both sides
// becomes one record, each field that differs a conflict holding the newer side's value. A
// record deleted on one side goes when the other left it unchanged (it is then listed in
// Removed when ours held it); when the other changed it, it stays with those changes and is
// reported as a conflict.
//
// Without a base (none is known) nothing is undone and nothing dropped: every record of
// either side is kept, those of one side only listed as such, and every field that differs
// is a conflict holding the newer side's value; none is said to be changed on both sides.
// Every conflict carries both values, so the other one is never hidden.
//
// A field's stored bytes come from the side whose value it takes, so bytes nobody changed
// stay exactly as stored; a record ours holds keeps ours' ID bytes.
#include "core/store/IdStore.h"
#include "core/store/RecordsView.h"

#include <deque>
#include <optional>
#include <vector>

namespace quorix {

enum class ConflictKind {
    BothChanged, // changed differently on both sides since the base
    Deleted,     // deleted on one side, changed on the other: kept with the changes
    AddedBoth,   // added on both sides with different values
    NoBase,      // differs, and no common version tells which side changed it
};

struct MergeConflict {
    Bytes ID;                  // the merged record's ID bytes
    bool Deleted = false;      // deleted on one side, changed on the other
    std::vector<Field> Fields; // fields in conflict, in record order
    ConflictKind Kind = ConflictKind::BothChanged;
    // For each of Fields: the value now in the record, and the other side's value.
    std::vector<Bytes> Kept, Other;
};

struct MergeResult {
    std::vector<TIdRecord> Records; // in ID order, as a load would sort them
    // The same records without a copy (MergeOnly::Order): each points into ours or theirs,
    // or into Made for a record that took fields of both.
    std::vector<const TIdRecord*> Order;
    std::deque<TIdRecord> Made;
    int Kept = 0;    // records of ours taken as they were
    int Added = 0;   // records ours did not hold
    int Deleted = 0; // records of ours removed
    int Merged = 0;  // records of ours that took changes of theirs
    std::vector<MergeConflict> Conflicts;
    std::vector<Bytes> Removed; // the IDs of the records of ours removed, in ID order
    // Without a base: the IDs of the records only ours, or only theirs, held (all kept).
    std::vector<Bytes> OnlyOurs, OnlyTheirs;
};

// How the sides compare where no base tells: the newer side's values stay in the record.
struct MergeSettings {
    bool TheirsNewer = false;
};

// True when a version that removes `removed` of `total` records removes many: more than a
// quarter of them, and at least 2. Such a version is not taken without the user's word.
bool RemovesMany(std::size_t removed, std::size_t total);

// The records of a store in IDlist order.
std::vector<TIdRecord> StoreRecords(const TIdStore& store);

// True when every field after the ID holds the same value in `a` and `b`.
bool SameContent(const TIdRecord& a, const TIdRecord& b);

// What the result holds: the records themselves, or only their order (valid while ours and
// theirs live: for writing them out without a copy).
enum class MergeOnly { Records, Order };

MergeResult MergeRecords(const std::vector<TIdRecord>* base, RecordsView ours, RecordsView theirs,
                         MergeOnly keep = MergeOnly::Records, MergeSettings settings = {});

// Puts `records` into `store` (emptied first) as a load does, in one reset.
void LoadRecords(TIdStore& store, const std::vector<TIdRecord>& records);

// The conflict kind's word for reports: "changed on both", "deleted there", ...
const char* ConflictKindName(ConflictKind k);

// The field's name for reports: "Handle", "Memo1" ... "Memo7", "FirstRegist", "LastPick".
const char* FieldName(Field f);

} // namespace quorix
