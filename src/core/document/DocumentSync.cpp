// The data file in use and the versions of it that other programs put in place: looked at
// when the watch reports a change, merged by ID against the base kept here, and sync tools'
// conflict copies merged into the file.
#include "core/document/DataDocument.h"

#include "core/settings/IniGT.h"
#include "core/store/Backups.h"
#include "core/text/Stamp.h"

namespace quorix {
namespace {

// A missing data file is looked at again this many times before it counts as deleted: sync
// tools remove the file, then rename their new one to its name.
constexpr int kMissingLooks = 30;

} // namespace

DiskLook DataDocument::Look() {
    DiskLook look;
    look.Now = FileStamp::Of(FileName);
    if (!look.Now.Exists) {
        if (!Stamp.Exists) // a file still to be made, not one that was there
            return look;
        if (FMissingLooks < kMissingLooks) {
            ++FMissingLooks;
            look.Change = DiskChange::Missing;
            return look;
        }
        // Gone for good: the folder's watch tells when a file of that name comes again.
        if (FGoneTold || Store.Empty())
            return look;
        FGoneTold = true;
        Edited = true;
        look.Change = DiskChange::Gone;
        return look;
    }
    FMissingLooks = 0;
    FGoneTold = false;
    if (look.Now == Stamp || look.Now == FUnloadableStamp)
        return look; // unchanged, or told already
    look.Change = DiskChange::Changed;
    return look;
}

void DataDocument::LoadChange(DiskLook& look) const {
    TIdStore fresh;
    look.Load = LoadDataFile(FileName, fresh);
    if (!look.Load.Ok()) {
        look.Change = DiskChange::Unloadable;
        return;
    }
    look.Theirs = StoreRecords(fresh);
}

bool DataDocument::KeepOverUnloadable(const FileStamp& now) {
    FUnloadableStamp = now;
    if (Store.Empty())
        return false;
    // The data here are the good version: a save replaces the file that does not load
    // without merging it, and keeps it as a backup.
    Stamp = now;
    Edited = true;
    return true;
}

MergeResult DataDocument::MergeWith(const std::vector<TIdRecord>& theirs) const {
    const std::vector<TIdRecord> base = Store.BaseRecords();
    return MergeRecords(&base, Store, theirs);
}

MergeResult DataDocument::ReloadEffect(const std::vector<TIdRecord>& theirs) const {
    const std::vector<TIdRecord> ours = StoreRecords(Store);
    return MergeRecords(&ours, ours, theirs);
}

bool DataDocument::RemovesManyHere(const MergeResult& m) const {
    return RemovesMany(m.Removed.size(), static_cast<std::size_t>(Store.Count()));
}

void DataDocument::ApplyMerge(const MergeResult& m, std::vector<TIdRecord> theirs,
                              const FileStamp& stamp) {
    Replacing();
    LoadRecords(Store, m.Records);
    Replaced();
    // The file merged in is now the one this data replaces, and the base of the next merge:
    // the records loaded are the merge result.
    Stamp = stamp;
    FUnloadableStamp = {};
    Store.KeepBase(std::move(theirs));
}

void DataDocument::Reload(const std::vector<TIdRecord>& theirs, const FileStamp& stamp) {
    Replacing();
    LoadRecords(Store, theirs);
    Stamp = stamp;
    LoadShortfall = IoStatus::Ok;
    KeepBase();
    Replaced();
}

IoResult DataDocument::KeepOverOtherVersion(std::vector<TIdRecord> theirs, const FileStamp& stamp) {
    // The other version goes among the backups; the data here replace it at the next save,
    // which sees it as the file already merged (the base), not as a change to merge again.
    const IoResult kept = KeepBackup(FileName, CurrentClock().Now());
    Store.KeepBase(std::move(theirs));
    Stamp = stamp;
    Edited = true;
    return kept;
}

bool DataDocument::LoadFromDisk(std::vector<TIdRecord>& theirs, LoadResult& r) const {
    TIdStore disk;
    r = LoadDataFile(FileName, disk);
    if (!r.Ok())
        return false;
    theirs = StoreRecords(disk);
    return true;
}

bool DataDocument::HasConflictCopies() const {
    return !FileName.empty() && !FindConflictCopies(FileName).empty();
}

std::vector<ConflictMerge> DataDocument::MergeConflictCopies(bool refuseShrink) {
    return quorix::MergeConflictCopies(FileName, DataIniName(FileName), refuseShrink);
}

} // namespace quorix
