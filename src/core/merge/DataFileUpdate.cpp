#include "core/merge/DataFileUpdate.h"

#include "core/merge/RecordMerge.h"
#include "core/store/SaveRound.h"
#include "core/store/WriterLock.h"

#include <cerrno>
#include <optional>

namespace quorix {
namespace {

// A save that keeps meeting new versions gives up after this many rounds.
constexpr int kSaveRounds = 5;

std::optional<std::vector<TIdRecord>> LoadRecordsOf(const std::string& path) {
    TIdStore store;
    if (!LoadDataFile(path, store).Ok())
        return std::nullopt;
    return StoreRecords(store);
}

} // namespace

UpdateResult UpdateDataFile(const std::string& path, const StoreChange& change,
                            const UpdateOptions& options) {
    UpdateResult result;
    WriterLock lock;
    // A folder that cannot be opened cannot be written either: the load or save says so.
    if (const int err = lock.Acquire(path, options.LockWait); err == ETIMEDOUT) {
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

    FileStamp expected = loaded.Ok() ? loaded.Stamp : FileStamp{};
    // The version the records were last made from, once it is needed as a merge base.
    std::optional<std::vector<TIdRecord>> base;
    for (int round = 0;; ++round) {
        const SaveRoundResult saved = SaveOverVersion(path, store, expected);
        if (!saved.Ok()) {
            static_cast<IoResult&>(result) = saved;
            return result;
        }
        result.Written = true;
        if (round == 0)
            result.BackupPath = saved.BackupPath;
        if (saved.OtherVersion.empty())
            return result;
        result.OtherVersions.push_back(saved.OtherVersion);
        const auto theirs = LoadRecordsOf(saved.OtherVersion);
        if (!theirs)
            return result; // kept and named, but nothing to merge
        if (round == 0 && loaded.Ok() && saved.BackupPath != saved.OtherVersion)
            base = LoadRecordsOf(saved.BackupPath);
        if (round + 1 >= kSaveRounds) {
            result.Fail(IoStatus::WriteError, 0,
                        "ﾃﾞｰﾀﾌｧｲﾙ[" + path + "]は他のﾌﾟﾛｸﾞﾗﾑが書き換え続けています。最後の版は[" +
                            saved.OtherVersion + "]に残しました。");
            return result;
        }
        LoadRecords(store,
                    MergeRecords(base ? &*base : nullptr, StoreRecords(store), *theirs).Records);
        base = *theirs;
        expected = saved.Placed;
    }
}

} // namespace quorix
