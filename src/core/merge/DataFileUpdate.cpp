#include "core/merge/DataFileUpdate.h"

#include "core/lineage/MergeBase.h"
#include "core/store/FileRecords.h"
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

// The base of the first merge, once a version of another writer's has turned up.
using FirstBase = std::function<std::optional<std::vector<TIdRecord>>(const SaveRoundResult&)>;

// The first round's version: written by `Write`, its records listed by `Records` only when
// a merge needs them (nothing, with the failure in `why`, when they cannot be read).
struct FirstVersion {
    DataFileWriter Write;
    std::function<std::optional<RecordsView>(IoResult& why)> Records;
};

FirstVersion VersionOf(RecordsView records) {
    return {[records](ByteSink& sink) { return WriteDataFile(sink, records); },
            [records](IoResult&) { return std::optional<RecordsView>(records); }};
}

// Saves `first` over `path`, the file it was made from being `expected`; each version
// that another writer put in place meanwhile is merged in and the merge saved in turn.
void SaveInRounds(const std::string& path, const FirstVersion& first, FileStamp expected,
                  const FirstBase& firstBase, SaveLineage lineage, UpdateResult& result) {
    std::vector<TIdRecord> merged; // the records of the rounds after the first
    std::optional<std::vector<TIdRecord>> base;
    for (int round = 0;; ++round) {
        const SaveRoundResult saved =
            round == 0 ? SaveOverVersion(path, first.Write, expected, lineage)
                       : SaveOverVersion(path, RecordsView(merged), expected, lineage);
        if (!saved.Ok()) {
            static_cast<IoResult&>(result) = saved;
            return;
        }
        result.Written = true;
        if (round == 0)
            result.BackupPath = saved.BackupPath;
        if (saved.OtherVersion.empty())
            return;
        result.OtherVersions.push_back(saved.OtherVersion);
        auto theirs = LoadRecordsOf(saved.OtherVersion);
        if (!theirs)
            return; // kept and named, but nothing to merge
        if (round + 1 >= kSaveRounds) {
            result.Fail(IoStatus::WriteError, 0,
                        "ﾃﾞｰﾀﾌｧｲﾙ[" + path + "]は他のﾌﾟﾛｸﾞﾗﾑが書き換え続けています。最後の版は[" +
                            saved.OtherVersion + "]に残しました。");
            return;
        }
        if (round == 0) {
            // The nearest version both were made from, as lineage knows it; else the one
            // the change was made on.
            if (saved.OtherHash) {
                BaseVersion b = FindMergeBase(path, saved.PlacedHash, *saved.OtherHash,
                                              {{*saved.OtherHash, saved.OtherVersion}});
                if (b.Found)
                    base = std::move(b.Records);
            }
            if (!base)
                base = firstBase(saved);
        }
        IoResult why;
        const std::optional<RecordsView> now =
            round == 0 ? first.Records(why) : std::optional<RecordsView>(merged);
        if (!now) {
            static_cast<IoResult&>(result) = why; // the other version is kept and named
            return;
        }
        std::vector<TIdRecord> next = MergeRecords(base ? &*base : nullptr, *now, *theirs).Records;
        merged = std::move(next);
        base = std::move(theirs);
        expected = saved.Placed;
        // The next round's version is made from this save's and the other writer's.
        lineage = {};
        if (saved.OtherHash)
            lineage.OtherParents.push_back(*saved.OtherHash);
    }
}

// Takes the writer lock; false (with `result` failed) when it cannot be had in time.
bool Lock(const std::string& path, const UpdateOptions& options, WriterLock& lock,
          UpdateResult& result) {
    // A folder that cannot be opened cannot be written either: the load or save says so.
    if (const int err = lock.Acquire(path, options.LockWait); err == ETIMEDOUT) {
        result.Fail(IoStatus::WriteError, err, WriterLockMessage(path, err));
        return false;
    }
    return true;
}

// Loads the file; false (with `result` failed) when that fails.
bool Load(const std::string& path, const UpdateOptions& options, TIdStore& store,
          LoadResult& loaded, UpdateResult& result) {
    loaded = LoadDataFile(path, store);
    if (!loaded.Ok() && !(loaded.Status == IoStatus::Missing && options.CreateIfMissing)) {
        static_cast<IoResult&>(result) = loaded;
        return false;
    }
    return true;
}

// Takes the writer lock and loads the file; false (with `result` failed) when either fails.
bool LockAndLoad(const std::string& path, const UpdateOptions& options, WriterLock& lock,
                 TIdStore& store, LoadResult& loaded, UpdateResult& result) {
    return Lock(path, options, lock, result) && Load(path, options, store, loaded, result);
}

// The rest of UpdateDataFile once the lock is held.
void UpdateLocked(const std::string& path, const StoreChange& change, const UpdateOptions& options,
                  UpdateResult& result) {
    TIdStore store;
    LoadResult loaded;
    if (!Load(path, options, store, loaded, result) || !change(store))
        return;
    // The version the change was made on is the backup just kept (unless that backup is the
    // other writer's version itself).
    const FirstBase firstBase = [&](const SaveRoundResult& r) {
        return loaded.Ok() && r.BackupPath != r.OtherVersion ? LoadRecordsOf(r.BackupPath)
                                                             : std::nullopt;
    };
    SaveInRounds(path, VersionOf(store), loaded.Ok() ? loaded.Stamp : FileStamp{}, firstBase, {},
                 result);
}

} // namespace

UpdateResult UpdateDataFile(const std::string& path, const StoreChange& change,
                            const UpdateOptions& options) {
    UpdateResult result;
    WriterLock lock;
    if (Lock(path, options, lock, result))
        UpdateLocked(path, change, options, result);
    return result;
}

UpdateResult EditDataFile(const std::string& path, const RecordChange& change,
                          const UpdateOptions& options) {
    UpdateResult result;
    WriterLock lock;
    if (!Lock(path, options, lock, result))
        return result;
    FileRecords file;
    if (!file.Open(path)) {
        // Any other file goes through the store, which also says what is wrong with it.
        UpdateLocked(
            path,
            [&](TIdStore& store) {
                StoreRecordList list(store);
                return change(list);
            },
            options, result);
        return result;
    }
    const bool changed = change(file);
    if (file.Error()) {
        result.Fail(IoStatus::ReadError, file.Error(), ReadErrorMessage(file.Error()));
        return result;
    }
    if (!changed)
        return result;
    const FirstBase firstBase = [&](const SaveRoundResult& r) {
        return r.BackupPath != r.OtherVersion ? LoadRecordsOf(r.BackupPath) : std::nullopt;
    };
    // The file's own bytes with the change spliced in, hashed on their way to the new file;
    // its records are gathered only for a merge with another writer's version.
    std::vector<TIdRecord> records;
    const FirstVersion version{[&](ByteSink& sink) { return file.Write(sink); },
                               [&](IoResult& why) -> std::optional<RecordsView> {
                                   records = file.Records();
                                   if (const int err = file.Error()) {
                                       why.Fail(IoStatus::ReadError, err, ReadErrorMessage(err));
                                       return std::nullopt;
                                   }
                                   return RecordsView(records);
                               }};
    SaveInRounds(path, version, file.Stamp(), firstBase, {}, result);
    return result;
}

MergeUpdate MergeIntoDataFile(const std::string& path, const std::vector<TIdRecord>* base,
                              RecordsView theirs, const MergeOptions& options) {
    MergeUpdate result;
    WriterLock lock;
    TIdStore store;
    LoadResult loaded;
    if (!LockAndLoad(path, options, lock, store, loaded, result))
        return result;
    result.RecordsHere = store.Count();
    // Without a base given, the nearest version both sides were made from.
    BaseVersion found;
    if (!base && options.TheirsHash && loaded.Ok())
        if (const auto ours = VersionHashOf(path, path, loaded.Stamp)) {
            KnownFiles known{{*ours, path}};
            if (!options.TheirsPath.empty())
                known.emplace_back(*options.TheirsHash, options.TheirsPath);
            found = FindMergeBase(path, *ours, *options.TheirsHash, known, options.TheirsDataFile);
            if (found.Found) {
                base = &found.Records;
                result.BasePath = found.Path;
            }
        }
    // The result points into the store and `theirs`: written out without a copy.
    result.Merge = MergeRecords(base, store, theirs, MergeOnly::Order, {options.TheirsNewer});
    const MergeResult& m = result.Merge;
    if (m.Added == 0 && m.Deleted == 0 && m.Merged == 0)
        return result; // nothing to write
    if (options.RefuseShrink &&
        RemovesMany(static_cast<std::size_t>(m.Deleted), static_cast<std::size_t>(store.Count()))) {
        result.ShrinkRefused = true;
        result.Merge.Order.clear();
        result.Merge.Made.clear();
        return result;
    }
    const FirstBase firstBase = [&](const SaveRoundResult&) {
        return std::optional<std::vector<TIdRecord>>(StoreRecords(store));
    };
    SaveLineage lineage;
    if (options.TheirsHash)
        lineage.OtherParents.push_back(*options.TheirsHash);
    // The merge's records are written as they are, without a store of their own.
    SaveInRounds(path, VersionOf(m.Order), loaded.Ok() ? loaded.Stamp : FileStamp{}, firstBase,
                 lineage, result);
    result.Merge.Order.clear();
    result.Merge.Made.clear();
    return result;
}

} // namespace quorix
