#pragma once
// One save of the records over the data file, made so that no version of the file is lost:
// the version in place is kept as a backup (Backups.h), the new file swaps places with it
// atomically, and what came out of the swap is compared with the version the caller's
// records were made from (`expected`). When another program (a sync tool) put a different
// version in place meanwhile, that version is kept as a backup too and named in the result,
// for the caller to merge and save again. A file expected but missing (a sync tool replaces
// in two steps: removes, then renames its own into place) is waited for briefly first.
// The caller holds the file's writer lock (WriterLock.h).
#include "core/lineage/LineageRecords.h"
#include "core/store/DataFile.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quorix {

struct SaveRoundResult : IoResult {
    std::string BackupPath;   // the backup holding the version replaced; empty when none
    std::string OtherVersion; // a version of another writer's, kept as this backup, that the
                              // save replaced instead of `expected`; empty when none
    FileStamp Placed;         // the file now in place (this save's)
    ContentHash PlacedHash;   // the hash of its bytes, taken while they were written
    std::optional<ContentHash> OtherHash; // the hash of OtherVersion's bytes, when read
};

// What a save tells the lineage records besides the version the records were made from
// (`expected`, found by its stamp among this writer's records or read from the backup).
struct SaveLineage {
    std::vector<ContentHash> OtherParents; // the other side of a merge
    std::vector<HeldBytes> Held;           // versions whose bytes a backup holds
};

// Saves the records over `path`, `expected` being the file they were made from ({} when
// there was none). Ok, or WriteError (the backup's or the write's failure; the file in place
// is then untouched).
// Every save records its version in this writer's lineage records (LineageRecords.h); a
// failure there does not fail the save.
SaveRoundResult SaveOverVersion(const std::string& path, RecordsView records,
                                const FileStamp& expected, const SaveLineage& lineage = {});

// Writes the bytes of a data file, header first, to the sink it is given (which hashes them
// on their way to the new file). Ok, or the failure (its status and message are the save's).
using DataFileWriter = std::function<SaveResult(ByteSink& sink)>;
// As above, the file's bytes coming from `write` (e.g. a file's own records with a change
// spliced in) instead of a list of records.
SaveRoundResult SaveOverVersion(const std::string& path, const DataFileWriter& write,
                                const FileStamp& expected, const SaveLineage& lineage = {});

// Benchmark hook: saves neither hash nor record lineage (the cost of lineage is measured
// against saves without it).
void SetLineageOffForTesting(bool off);

// How long a save waits for an expected file that is missing to come back.
void SetMissingFileWaitForTesting(std::chrono::milliseconds wait);

// Test hook: runs at each step of a save round ("written": the new file is synced; "backup":
// the backup is kept, just before the swap), so a test can put another version in place
// there.
void SetSaveStepHookForTesting(std::function<void(const char* step)> hook);

} // namespace quorix
