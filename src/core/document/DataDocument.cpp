// The data file in use: loading, and the save among other writers.
#include "core/document/DataDocument.h"

#include "core/store/SaveRound.h"
#include "core/store/WriterLock.h"

#include <cerrno>
#include <chrono>

namespace quorix {
namespace {

// A save that keeps meeting new versions gives up after this many rounds.
constexpr int kSaveRounds = 5;
constexpr std::chrono::seconds kLockWait{10};

} // namespace

LoadResult DataDocument::Load(const LoadProgress& progress, std::shared_ptr<BackgroundLoad> early) {
    // The start-up file is read on a thread of its own: when it is this file, the load waits
    // for the reading (the progress moving meanwhile) and takes its records. Else the reading
    // is given up (its records freed) and the file read here.
    LoadResult r;
    if (early && early->Path() == FileName && early->WaitReady(progress)) {
        r = early->TakeInto(Store);
    } else {
        if (early)
            early->Abandon();
        r = LoadDataFile(FileName, Store, progress);
    }
    Stamp = r.Stamp;
    KeepBase();
    LoadShortfall = r.Status == IoStatus::NotDataFile || r.Status == IoStatus::ReadError
                        ? r.Status
                        : IoStatus::Ok;
    return r;
}

void DataDocument::Switch(const std::string& name) {
    Store.AllDataClear();
    // The flags told about the data just left; the new file starts unchanged.
    Edited = false;
    StampChanged = false;
    AskBeforeWrite = false;
    FileName = name;
}

void DataDocument::KeepBase() {
    Store.KeepBase();
    FUnloadableStamp = {};
    FGoneTold = false;
    if (FWatch)
        FWatch->Watch(FileName);
}

bool DataDocument::ChangedOnDisk() const {
    return ChangedSince(FileName, Stamp);
}

void DataDocument::OverwriteOnDisk() {
    // The version the user saw is replaced (and kept as a backup); one that arrives after
    // this is merged by the save.
    Stamp = FileStamp::Of(FileName);
}

void DataDocument::SaveAs(const std::string& name) {
    FileName = name;
    // The user has chosen this file and agreed to replace what is there.
    Stamp = FileStamp::Of(FileName);
    AskBeforeWrite = false;
    LoadShortfall = IoStatus::Ok;
    Edited = false;
    StampChanged = true;
}

DocumentSave DataDocument::SaveOverDisk() {
    DocumentSave out;
    WriterLock lock;
    // A folder that cannot be opened cannot be written either: the save says so in its words.
    if (const int err = lock.Acquire(FileName, kLockWait); err == ETIMEDOUT) {
        out.Fail(IoStatus::WriteError, err, WriterLockMessage(FileName, err));
        return out;
    }
    FileStamp expected = Stamp;
    SaveLineage lineage; // a round after the first saves a merge: two versions are its parents
    for (int round = 0;; ++round) {
        const SaveRoundResult r = SaveOverVersion(FileName, Store, expected, lineage);
        if (!r.Ok()) {
            static_cast<IoResult&>(out) = r;
            return out;
        }
        Stamp = r.Placed;
        if (r.OtherVersion.empty())
            break;
        // Another writer put this version in place while the data were saved.
        TIdStore other;
        const LoadResult loaded = LoadDataFile(r.OtherVersion, other);
        if (!loaded.Ok() || round + 1 >= kSaveRounds) {
            // Kept as a backup and named; the data here stay as saved.
            out.Unmerged = r.OtherVersion;
            return out;
        }
        out.Merged.push_back(r.OtherVersion);
        std::vector<TIdRecord> theirs = StoreRecords(other);
        other.AllDataClear();
        const MergeResult m = MergeWith(theirs);
        out.Conflicts.insert(out.Conflicts.end(), m.Conflicts.begin(), m.Conflicts.end());
        // The data are the merge from now on; the next round saves them over this save's file.
        ApplyMerge(m, std::move(theirs), r.Placed);
        expected = r.Placed;
        lineage = {};
        if (r.OtherHash)
            lineage.OtherParents.push_back(*r.OtherHash);
    }
    return out;
}

void DataDocument::Saved() {
    Edited = false;
    StampChanged = false;
    AskBeforeWrite = false;
    LoadShortfall = IoStatus::Ok;
    KeepBase();
}

void DataDocument::SaveFailed() {
    AskBeforeWrite = true;
    Stamp = FileStamp::Of(FileName);
}

} // namespace quorix
