// The data file in use and its recovery file: the changes since the last load or save,
// written while they are unsaved, found again after a run that ended without saving, and
// merged into the file as it is then.
#include "core/document/DataDocument.h"

#include "core/text/CaseFold.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace quorix {
namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// For measurements: with QUORIX_TRACE_RECOVERY set, each write of the recovery file is told
// on standard error with its wall-clock time.
void Trace(const char* what, const std::string& path, std::size_t entries) {
    if (std::getenv("QUORIX_TRACE_RECOVERY"))
        std::fprintf(stderr, "QuorixW recovery %s %lld %zu %s\n", what, NowMs(), entries,
                     path.c_str());
}

std::uint32_t BaseCount(const TIdStore& store) {
    const TIdStore::Journal j = store.BaseJournal();
    if (j.Explicit)
        return static_cast<std::uint32_t>(j.Explicit->size());
    if (!j.Kept)
        return static_cast<std::uint32_t>(store.Count());
    return static_cast<std::uint32_t>(store.Count() - static_cast<int>(j.Added->size()) +
                                      static_cast<int>(j.Removed->size()));
}

int ChangedIds(const RecoveryData& d) {
    std::set<Bytes> ids;
    for (const RecoveryEntry& e : d.Entries)
        if (e.Tag != 'S')
            ids.insert(FoldCase((e.Tag == 'A' ? e.Current : e.Original).ID()));
    return static_cast<int>(ids.size());
}

} // namespace

void DataDocument::DropRecovery() {
    if (!FRecoveryOwned.empty())
        ::unlink(FRecoveryOwned.c_str());
    FRecoveryOwned.clear();
    FRecoverySeen = false;
}

RecoveryOffer DataDocument::FindRecovery() {
    RecoveryOffer offer;
    FKeptFor = FileName;
    if (FileName.empty()) {
        offer.Loaded.Status = IoStatus::Missing;
        return offer;
    }
    offer.Path = RecoveryFileFor(FileName);
    offer.Loaded = LoadRecoveryFile(offer.Path, offer.Data, FileName);
    if (offer.Loaded.Status == IoStatus::Missing)
        return offer;
    if (!offer.Loaded.Ok()) {
        // Not read: put aside, so that it is not offered at every start.
        offer.Aside = KeepRecoveryAside(offer.Path);
        return offer;
    }
    offer.Aside = RecoveryAsideName(offer.Path);
    offer.ChangedIds = ChangedIds(offer.Data);
    return offer;
}

std::string DataDocument::DeclineRecovery(const RecoveryOffer& offer) {
    const std::string aside = KeepRecoveryAside(offer.Path);
    Trace("kept-aside", aside, offer.Data.Entries.size());
    return aside;
}

RecoveryRestore DataDocument::TakeRecovery(const RecoveryOffer& offer) {
    const RecoveryRestore restored = RestoreRecovery(Store, offer.Data);
    FRecoveryOwned = offer.Path; // rewritten for the file as it is now, or removed when
                                 // nothing is left
    if (restored.Changed > 0) {
        if (offer.Data.DataEdited || !offer.Data.StampChanged)
            Edited = true;
        if (offer.Data.StampChanged)
            StampChanged = true;
    }
    KeepRecovery(true, false);
    Trace("restored", offer.Path, offer.Data.Entries.size());
    return restored;
}

bool DataDocument::RecoveryDue() const {
    if (FRecoveryEnded)
        return false;
    if (FileName != FKeptFor)
        return true;
    if (!Unsaved() || FileName.empty())
        return FRecoverySeen || !FRecoveryOwned.empty(); // something to let go
    return !FRecoverySeen || Store.ChangeCount() != FRecoveryCount || Edited != FRecoveryEdited ||
           StampChanged != FRecoveryStamp;
}

bool DataDocument::KeepRecovery(bool now, bool mayOffer) {
    if (FRecoveryEnded)
        return false;
    if (FileName != FKeptFor) {
        // Another file, or new data: what was kept for the file left was saved by the switch
        // or let go by the user there.
        DropRecovery();
        FKeptFor = FileName;
        if (!FileName.empty() && !Unsaved() && !now && mayOffer)
            return true; // the file switched to was left unsaved by an earlier run
    }
    if (!Unsaved() || FileName.empty()) {
        DropRecovery();
        return false;
    }
    const std::uint64_t count = Store.ChangeCount();
    if (!now && FRecoverySeen && count == FRecoveryCount && Edited == FRecoveryEdited &&
        StampChanged == FRecoveryStamp)
        return false;
    RecoveryData d;
    d.DataFile = RecoveryDataPath(FileName);
    d.BaseStamp = Stamp;
    d.BaseCount = BaseCount(Store);
    d.DataEdited = Edited;
    d.StampChanged = StampChanged;
    d.Entries = CollectChanges(Store);
    if (d.Entries.empty()) {
        DropRecovery(); // flagged, but every record is as in the file
    } else {
        const std::string path = RecoveryFileFor(FileName);
        const IoResult w = WriteRecoveryFile(path, d);
        if (!w.Ok()) {
            // Tried again at the next change; said once for each kind of failure.
            if (w.Error != FRecoveryError)
                std::fprintf(stderr, "QuorixW: 復元ﾌｧｲﾙ[%s]: %s\n", path.c_str(),
                             w.Message.c_str());
            FRecoveryError = w.Error;
        } else {
            FRecoveryError = 0;
            FRecoveryOwned = path;
            Trace("written", path, d.Entries.size());
        }
    }
    FRecoverySeen = true;
    FRecoveryCount = count;
    FRecoveryEdited = Edited;
    FRecoveryStamp = StampChanged;
    return false;
}

void DataDocument::ForgetRecovery() {
    DropRecovery();
    FRecoveryEnded = true;
}

} // namespace quorix
