#pragma once
// Taking a recovery file back: its changes go into the data file as it is now, through the
// same three-way merge as a save's (MergeRecords), ID by ID. The base of each ID is the
// recovery's original records of it, ours its records as they were here, theirs the file's
// records of it now. IDs the recovery does not name stay as the file has them.
#include "core/merge/RecordMerge.h"
#include "core/store/Recovery.h"

#include <vector>

namespace quorix {

struct RecoveryRestore {
    int Changed = 0; // IDs whose records the restore changed in the store
    std::vector<MergeConflict> Conflicts;
};

// `store` holds the data file as it is now, loaded with its base journal kept (KeepBase), so
// that what the restore changes stays unsaved there, as edits made by hand would.
RecoveryRestore RestoreRecovery(TIdStore& store, const RecoveryData& data);

} // namespace quorix
