#include "core/store/DataFileUpdate.h"

#include "core/store/Backups.h"
#include "core/store/WriterLock.h"

namespace quorix {

UpdateResult UpdateDataFile(const std::string& path, const StoreChange& change,
                            const UpdateOptions& options) {
    UpdateResult result;
    WriterLock lock;
    if (const int err = lock.Acquire(path, options.LockWait)) {
        result.Fail(IoStatus::WriteError, err, WriterLockMessage(path, err));
        return result;
    }
    TIdStore store;
    const LoadResult loaded = LoadDataFile(path, store);
    if (!loaded.Ok() && !(loaded.Status == IoStatus::Missing && options.CreateIfMissing)) {
        static_cast<IoResult&>(result) = loaded;
        return result;
    }
    if (!change(store))
        return result;
    const SaveResult saved = SaveDataFileWithBackup(path, store);
    if (!saved.Ok()) {
        static_cast<IoResult&>(result) = saved;
        return result;
    }
    result.Written = true;
    return result;
}

} // namespace quorix
