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

#include <optional>
#include <string>
#include <vector>

namespace quorix {

// True when `name` (without folder) is a conflict copy of the file named `of`.
bool IsConflictCopyName(const std::string& name, const std::string& of);

// The conflict copies of `file` in its folder (regular files only), in name order.
std::vector<std::string> FindConflictCopies(const std::string& file);

// The base for merging `theirs` (a conflict copy) into `ours` (the data file's records): the
// newest backup of `dataFile` whose every record both sides still hold (by ID and first
// registration), so that no record is taken for deleted that one side never had; nothing
// when no backup qualifies (every record of either side is then kept).
std::optional<std::vector<TIdRecord>> SharedBase(const std::string& dataFile,
                                                 const std::vector<TIdRecord>& ours,
                                                 const std::vector<TIdRecord>& theirs);

// Moves `file` (a conflict copy beside the data file) into the data file's backup folder,
// under its own name (a number added when that name is taken). Ok with `movedTo` set, or
// the failure naming the file.
IoResult MoveIntoBackups(const std::string& dataFile, const std::string& file,
                         std::string* movedTo = nullptr);

struct ConflictMerge {
    std::string Copy;    // the conflict copy
    bool Merged = false; // merged and saved, and moved into the backup folder
    std::string MovedTo; // where the copy went
    MergeResult Merge;   // what it added, changed or conflicted
    std::string Message; // the failure, naming the copy or the data file
};

// Merges every conflict copy of `dataFile` into it (each through the locked, checked save of
// DataFileUpdate.h) and moves each merged copy into the backup folder; a copy that does not
// load is left where it is and reported. Conflict copies of the settings file `iniFile`
// (empty: none) are moved into the backup folder too.
std::vector<ConflictMerge> MergeConflictCopies(const std::string& dataFile,
                                               const std::string& iniFile);

} // namespace quorix
