#pragma once
// Conflict copies that sync tools leave beside a file when two machines changed it at once:
//   NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT      (a device name of letters and digits)
//   NAME (conflicted copy YYYY-MM-DD HHMMSS).EXT        (and the same with a host named first)
//   NAME (HOST's conflicted copy YYYY-MM-DD).EXT
// NAME and EXT being those of the file (EXT from its last dot; none when it has none).
// A conflict copy of the data file is merged into the data and then moved into the backup
// folder; a copy of its settings file is moved there as it is (this machine's values stay).
#include "core/merge/RecordMerge.h"
#include "core/store/IoResult.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

// True when `name` (without folder) is a conflict copy of the file named `of`.
bool IsConflictCopyName(const std::string& name, const std::string& of);

// The conflict copies of `file` in its folder (regular files only), in name order.
std::vector<std::string> FindConflictCopies(const std::string& file);

// The conflict copies of `dataFile` moved into its backup folders (both places), in the
// order they were moved in, newest first.
std::vector<std::string> MovedConflictCopies(const std::string& dataFile);

// Removes conflict copies moved into the backup folders as the backups' rotation removes
// backups (all but the 10 last moved in and the first of each of the last 30 days). Returns
// the files removed.
std::vector<std::string> RotateMovedCopies(const std::string& dataFile, const std::tm& now);

// Moves `file` (a conflict copy beside the data file) into the data file's backup folder,
// under its own name (a number added when that name is taken). Ok with `movedTo` set, or
// the failure naming the file.
IoResult MoveIntoBackups(const std::string& dataFile, const std::string& file,
                         std::string* movedTo = nullptr);

struct ConflictMerge {
    std::string Copy;           // the conflict copy
    bool Merged = false;        // merged and saved, and moved into the backup folder
    std::string MovedTo;        // where the copy went
    MergeResult Merge;          // what it added, changed or conflicted
    std::string Message;        // the failure, naming the copy or the data file
    std::string BasePath;       // the base the merge took (lineage's); empty when none was known
    bool ShrinkRefused = false; // not merged: it would remove many records (Merge tells)
    int RecordsHere = 0;
    std::string BackupPath;                 // the backup of the data file the merge replaced
    std::vector<std::string> OtherVersions; // versions of other writers merged in meanwhile
};

// Merges every conflict copy of `dataFile` into it (each through the locked, checked save of
// DataFileUpdate.h, with the base lineage finds) and moves each merged copy into the backup
// folder, rotating the copies kept there; a copy that does not load, or that would remove
// many records when `refuseShrink`, is left where it is and reported. Conflict copies of the
// settings file `iniFile` (empty: none) are moved into the backup folder too.
std::vector<ConflictMerge> MergeConflictCopies(const std::string& dataFile,
                                               const std::string& iniFile,
                                               bool refuseShrink = false);

} // namespace quorix
