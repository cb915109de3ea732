#pragma once
// Changing a data file as one writer among others: this program's window, the command-line
// companion, a sync tool that puts other machines' versions in place.
//
// The writers of this project take turns: each holds the data file's writer lock from reading
// the file to putting the new one in place, and a second one waits for it. Sync tools know no
// lock, so the new file is swapped in atomically and what comes out of the swap is checked:
// when it is not the version the change was made from, another writer put it in place
// meanwhile; it is kept as a backup and the change is made again on it, so that no version
// is lost. The replaced version is kept as a backup (see Backups.h).
#include "core/lineage/ContentHash.h"
#include "core/merge/RecordMerge.h"
#include "core/store/DataFile.h"
#include "core/store/RecordList.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

struct UpdateResult : IoResult {
    bool Written = false;   // the data file was replaced
    std::string BackupPath; // the backup of the version replaced; empty when none was needed
    // Versions that other writers put in place while the change was made, each kept as a
    // backup (these paths) and taken into the file written.
    std::vector<std::string> OtherVersions;
};

struct UpdateOptions {
    // A missing file counts as an empty one and is created (user-only); otherwise a missing
    // file is the load's failure.
    bool CreateIfMissing = false;
    // How long to wait for another writer of this project to finish.
    std::chrono::milliseconds LockWait{10000};
};

struct MergeOptions : UpdateOptions {
    // The hash of theirs' bytes: recorded as the merge's second parent and, when no base is
    // given, used to find the base through lineage (MergeBase.h). TheirsPath: a file holding
    // those bytes (the base when the file here is an older version of theirs).
    std::optional<ContentHash> TheirsHash;
    std::string TheirsPath;
    // Another copy of the data file whose lineage records and backups count (OTHER of a merge
    // of two named files); empty for a conflict copy beside the file.
    std::string TheirsDataFile;
    // Where no base tells, theirs' values are the newer ones.
    bool TheirsNewer = false;
    // A merge that removes many records (RemovesMany) is refused and writes nothing.
    bool RefuseShrink = false;
};

// Gets the records of the file as it is now (loaded into the store, in IDlist order) and
// changes them; returns false to leave the file as it is. It runs once: a version that
// another writer put in place meanwhile is merged into its result by ID (three-way, with the
// version the change was made on as the base), and the merge is saved in turn.
using StoreChange = std::function<bool(TIdStore& store)>;

// Loads the file at `path`, applies `change` and saves the result under the writer lock,
// with a backup of the version it replaces (SaveRound.h). Ok (Written false when `change`
// declined), or the failure: the load's (Missing, NotDataFile, ...), the lock's or the save's
// (WriteError, the file on disk unchanged), each with the program's message naming the file.
UpdateResult UpdateDataFile(const std::string& path, const StoreChange& change,
                            const UpdateOptions& options = {});

// Gets the records of the file as it is now, in IDlist order, and changes a few of them;
// returns false to leave the file as it is. As StoreChange otherwise.
using RecordChange = std::function<bool(RecordList& records)>;

// As UpdateDataFile, for a change of a few records. A whole file of the current layout whose
// records are in IDlist order (as every save leaves them) is changed where the change is: its
// records are read where they lie and the new file is written from its own bytes with the
// change spliced in, so neither a store nor a sort is made. Any other file goes through the
// store, as UpdateDataFile does. The result, the file written and its backup and lineage are
// those of UpdateDataFile making the same change.
UpdateResult EditDataFile(const std::string& path, const RecordChange& change,
                          const UpdateOptions& options = {});

struct MergeUpdate : UpdateResult {
    MergeResult Merge;    // what the merge did (its counts, conflicts and removals; the records
                          // are in the file)
    std::string BasePath; // the file the base was read from; empty when merged without one
    bool ShrinkRefused = false; // refused (RefuseShrink): Merge tells what it would remove
    int RecordsHere = 0;        // the records of the file before the merge
};

// Merges `theirs` into the data file at `path` by ID (three-way with `base`; without one, the
// base that lineage finds when options.TheirsHash is set, else none) and saves the result as
// UpdateDataFile does; a merge that brings nothing writes nothing.
MergeUpdate MergeIntoDataFile(const std::string& path, const std::vector<TIdRecord>* base,
                              RecordsView theirs, const MergeOptions& options = {});

} // namespace quorix
