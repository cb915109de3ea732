#pragma once
// The data file in use as one object apart from the window that shows it: the records (the
// store), the file's name and the version of it they were loaded from or saved as, whether
// they differ from it (edited, pick stamps written), the save among other writers (swap
// check, merge, backups, lineage), versions of the file that other programs put in place,
// sync tools' conflict copies and the recovery file of unsaved work.
//
// It asks nobody anything: where the user must decide (a version that removes many records,
// a file that does not load), it gives the facts and offers the steps, and its owner (the
// window, the command-line tool, a test) takes one. Whoever shows the records observes it.
#include "core/merge/ConflictCopies.h"
#include "core/merge/RecordMerge.h"
#include "core/merge/RecoveryMerge.h"
#include "core/store/BackgroundLoad.h"
#include "core/store/DataFile.h"
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "core/store/Recovery.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quorix {

// Watches the data file for changes made by other programs; what it sees goes to the
// document's owner, which looks at the file again (DataDocument::Look).
class FileWatchPort {
public:
    virtual ~FileWatchPort() = default;
    // Watches `path` from now on (empty: nothing); called at every load and save, which is
    // also when conflict copies left meanwhile are looked for.
    virtual void Watch(const std::string& path) = 0;
};

// Who shows the records: told when a reload or a merge replaces them whole, so that the view
// keeps its place by ID.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void RecordsReplacing() {}
    virtual void RecordsReplaced() {}
};

// How a save over the data file went, besides its success.
struct DocumentSave : SaveResult {
    // Versions that other writers put in place during the save: each kept as a backup
    // (these paths) and merged into the data saved.
    std::vector<std::string> Merged;
    std::vector<MergeConflict> Conflicts; // the conflicts of those merges
    // A version put in place during the save that was kept as this backup but not merged
    // (it did not load, or versions kept coming): the data here stay as saved.
    std::string Unmerged;
};

// What a look at the data file found (DataDocument::Look).
enum class DiskChange {
    None,       // as loaded or saved here, or a file already told not to load
    Missing,    // gone, but maybe only for a moment (a sync tool's two-step replace): look again
    Gone,       // gone for good (once): the data here count as unsaved, for the user to know
    Unloadable, // changed, and does not load (Load tells why)
    Changed,    // changed: LoadChange loads it (Theirs)
};

struct DiskLook {
    DiskChange Change = DiskChange::None;
    LoadResult Load;               // the load of the changed file
    FileStamp Now;                 // the file as found
    std::vector<TIdRecord> Theirs; // its records, when it loaded
};

// A recovery file found for the data file in use (DataDocument::FindRecovery).
struct RecoveryOffer {
    IoResult Loaded;    // Missing: there is none; a failure: it was put aside (Aside)
    std::string Path;   // the recovery file
    std::string Aside;  // where it was put (not read), or would go when declined
    RecoveryData Data;  // its changes, when read
    int ChangedIds = 0; // the IDs they change
};

class DataDocument {
public:
    DataDocument() = default;
    DataDocument(const DataDocument&) = delete;
    DataDocument& operator=(const DataDocument&) = delete;

    void SetWatch(FileWatchPort* watch) { FWatch = watch; }
    void SetObserver(DocumentObserver* observer) { FObserver = observer; }

    // --- the state
    TIdStore Store;
    std::string FileName;      // empty while new data has no name
    bool Edited = false;       // records edited since the last load or save
    bool StampChanged = false; // pick stamps written since then
    FileStamp Stamp;           // the file as loaded or last saved here
    // A write of the data failed: the next save asks first, also for stamps alone.
    bool AskBeforeWrite = false;
    // The file in use was not read whole: refused as no data file of this program, or a read
    // failure. Such a file is replaced only when the user says so. Ok otherwise.
    IoStatus LoadShortfall = IoStatus::Ok;

    bool Unsaved() const { return Edited || StampChanged; }

    // --- loading
    // Loads FileName into the store, taking `early` (the start-up read, waited for) when it
    // is of this file; else it is given up. Then the load is the base of the next merge.
    LoadResult Load(const LoadProgress& progress = {},
                    std::shared_ptr<BackgroundLoad> early = nullptr);
    // Another file (or new data, empty) from now on: the store emptied, nothing unsaved.
    void Switch(const std::string& name);
    // The records as they are now are the base of the next merge, the file as it is now the
    // one watched.
    void KeepBase();

    // --- saving
    // The file changed on disk since it was loaded or saved here.
    bool ChangedOnDisk() const;
    // The user chose to replace the version on disk: it is kept as a backup, not merged.
    void OverwriteOnDisk();
    // A file chosen to save to (save-as), its replacement agreed: nothing unsaved but the
    // stamps, so that the next save writes.
    void SaveAs(const std::string& name);
    // Saves the records over the file under the writers' lock; a version that another writer
    // put in place meanwhile is merged in and saved too (a few rounds at most). The flags
    // stay as they were: Saved or SaveFailed follow.
    DocumentSave SaveOverDisk();
    // After a save: nothing unsaved, the saved version the base.
    void Saved();
    // After a failed save: the flags stay set and the next save asks first; a write in place
    // that failed part-way changed the file itself, as this program's change.
    void SaveFailed();

    // --- versions of the file that other programs put in place (DocumentSync.cpp)
    // Looks at the file on disk: unchanged, missing or gone, or changed (not loaded yet).
    DiskLook Look();
    // Loads the changed file of a look: Changed with its records, or Unloadable.
    void LoadChange(DiskLook& look) const;
    // The merge of `theirs` into the records here, with the base kept at the last load or
    // save (or at the last merge).
    MergeResult MergeWith(const std::vector<TIdRecord>& theirs) const;
    // What loading `theirs` instead of the records here (nothing unsaved) would remove: the
    // merge of the two with the records here as their base.
    MergeResult ReloadEffect(const std::vector<TIdRecord>& theirs) const;
    // The merge removes many of the records here (RemovesMany): taken only when the user
    // says so.
    bool RemovesManyHere(const MergeResult& m) const;
    // Takes a merge: its records replace these (still unsaved where they were), and the
    // version merged in (`theirs`, found as `stamp`) is the base of the next merge.
    void ApplyMerge(const MergeResult& m, std::vector<TIdRecord> theirs, const FileStamp& stamp);
    // Loads the file's version instead of the records here (nothing was unsaved).
    void Reload(const std::vector<TIdRecord>& theirs, const FileStamp& stamp);
    // Keeps the records here over the version found: that version is kept as a backup and
    // counts as merged; the data here are unsaved and replace it at the next save. The
    // backup's failure is returned.
    IoResult KeepOverOtherVersion(std::vector<TIdRecord> theirs, const FileStamp& stamp);
    // Keeps the records here over a file that does not load: with records here, they are
    // unsaved and a save replaces the file (kept as a backup). True when they were made so.
    bool KeepOverUnloadable(const FileStamp& now);
    // The merge of the file on disk before a save: false with the load's failure in `r`.
    bool LoadFromDisk(std::vector<TIdRecord>& theirs, LoadResult& r) const;

    // Merges sync tools' conflict copies of the file into it (they are moved among the
    // backups); the file changed then is looked at as any other change. `refuseShrink`: a
    // copy that would remove many records is left where it is (and reported).
    std::vector<ConflictMerge> MergeConflictCopies(bool refuseShrink = false);
    bool HasConflictCopies() const;
    // True the first time a conflict copy that could not be merged is named.
    bool FirstTellOf(const std::string& copy) { return FToldCopies.insert(copy).second; }

    // --- the recovery file of unsaved work (DocumentRecovery.cpp)
    // The recovery file of the file in use, left by a run that ended without saving: Missing
    // when there is none; one that does not read is put aside at once, so that it is not
    // found at every start.
    RecoveryOffer FindRecovery();
    // The user did not take it: put aside (....recovery.1), for a merge later. The name given.
    std::string DeclineRecovery(const RecoveryOffer& offer);
    // Merges its changes into the records as they are now; they are unsaved, and the
    // recovery file is rewritten for them (or removed when nothing is left).
    RecoveryRestore TakeRecovery(const RecoveryOffer& offer);
    // Brings the recovery file up to date: written while the records differ from the file
    // (`now`: even when it shows them already), removed once they do not. True when the file
    // in use is another one since the last time, with nothing unsaved, and not `now`: its
    // recovery file is to be looked for (FindRecovery) when `mayOffer`, instead.
    bool KeepRecovery(bool now, bool mayOffer);
    // Something the recovery file does not show yet (or shows that is no longer so).
    bool RecoveryDue() const;
    // The records were saved or let go for good: the recovery file goes, and is kept no more.
    void ForgetRecovery();
    // Kept no more (the program ends); the file stays as it is.
    void EndRecovery() { FRecoveryEnded = true; }
    bool RecoveryEnded() const { return FRecoveryEnded; }

private:
    void DropRecovery();
    void Replacing() {
        if (FObserver)
            FObserver->RecordsReplacing();
    }
    void Replaced() {
        if (FObserver)
            FObserver->RecordsReplaced();
    }

    FileWatchPort* FWatch = nullptr;
    DocumentObserver* FObserver = nullptr;
    FileStamp FUnloadableStamp; // the file on disk that could not be loaded, told once
    int FMissingLooks = 0;      // looks at a missing file so far
    bool FGoneTold = false;     // the file was told gone
    std::set<std::string> FToldCopies;
    // The recovery file: for which data file it is kept, the one written (or restored) by
    // this run, and what it shows (Seen: on disk, or its write failed: tried again at the
    // next change).
    std::string FKeptFor;
    std::string FRecoveryOwned;
    bool FRecoverySeen = false;
    std::uint64_t FRecoveryCount = 0;
    bool FRecoveryEdited = false;
    bool FRecoveryStamp = false;
    int FRecoveryError = 0; // said once on standard error
    bool FRecoveryEnded = false;
};

} // namespace quorix
