// The main window's unsaved work kept on disk: the recovery file, written a moment after each
// change while the data here differ from the data file, offered again when the program
// starts after an end that could not ask (a signal, the session's end, a lost display, a
// crash), and the end itself.
#include "core/merge/RecoveryMerge.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/store/Recovery.h"
#include "core/text/CaseFold.h"
#include "core/text/Cp932Codec.h"
#include "forms/LongWork.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "platform/WindowPlace.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>

namespace quorix {

// A change is on disk a quarter of a second after it was made, at most: changes coming
// faster than that go into one write. The clock runs only from a change to its write.
constexpr int kRecoveryTickMs = 250;

class RecoveryKeeper : public QObject {
public:
    explicit RecoveryKeeper(QObject* parent) : QObject(parent), Timer(new QTimer(this)) {
        Timer->setInterval(kRecoveryTickMs);
        Timer->setSingleShot(true);
    }
    // Removes the recovery file this program wrote.
    void Drop() {
        if (!Owned.empty())
            ::unlink(Owned.c_str());
        Owned.clear();
        Seen = false;
    }

    QTimer* Timer;
    std::string KeptFor; // the data file the recovery file is kept for
    std::string Owned;   // the recovery file written (or restored) by this run
    bool Seen = false;   // the state below is on disk (or its write failed: tried again
                         // at the next change)
    std::uint64_t Count = 0;
    bool Edited = false;
    bool Stamp = false;
    int LastError = 0; // said once on standard error
    bool Ended = false;
};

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

RecoveryKeeper& TQuorixForm::Keeper() {
    if (!FRecovery) {
        FRecovery = new RecoveryKeeper(this);
        connect(FRecovery->Timer, &QTimer::timeout, this, [this] { KeepRecovery(); });
        // The clock starts at a change of the records, or at any other change of what is
        // kept (a flag, the file) as the event loop that made it falls idle; an idle program
        // has nothing on its clock.
        Store.SetOnChange([this] {
            if (!FRecovery->Timer->isActive() && !FRecovery->Ended)
                FRecovery->Timer->start();
        });
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
            connect(loop, &QAbstractEventDispatcher::aboutToBlock, FRecovery, [this] {
                if (!FRecovery->Timer->isActive() && RecoveryDue())
                    FRecovery->Timer->start();
            });
    }
    return *FRecovery;
}

bool TQuorixForm::RecoveryDue() const {
    const RecoveryKeeper& k = *FRecovery;
    if (k.Ended)
        return false;
    if (DataFileName != k.KeptFor)
        return true;
    if (!(DataEdited || StampChanged) || DataFileName.empty())
        return k.Seen || !k.Owned.empty(); // something to let go
    return !k.Seen || Store.ChangeCount() != k.Count || DataEdited != k.Edited ||
           StampChanged != k.Stamp;
}

void TQuorixForm::OfferRecovery() {
    RecoveryKeeper& k = Keeper();
    k.KeptFor = DataFileName;
    if (DataFileName.empty())
        return;
    const std::string path = RecoveryFileFor(DataFileName);
    RecoveryData data;
    const IoResult loaded = LoadRecoveryFile(path, data, DataFileName);
    if (loaded.Status == IoStatus::Missing)
        return;
    PickPause pause(*this);
    if (!loaded.Ok()) {
        // Not read: put aside, so that it is not offered at every start, and said once.
        const std::string aside = KeepRecoveryAside(path);
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning,
                           QString::fromUtf8(loaded.Message) +
                               (aside.empty() ? QString()
                                              : QStringLiteral("\r\nﾌｧｲﾙは[") + PathText(aside) +
                                                    QStringLiteral("]として残しました。")),
                           BoxButtons::Ok);
        return;
    }
    FPrompt.Beep();
    const BoxAnswer a = FPrompt.MessageBox(
        BoxKind::Confirmation,
        QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
            QStringLiteral("]には、保存されないまま終わった変更があります (ID %1件)。\r\n"
                           "はい: 変更を戻します (まだ保存はしません)。\r\n"
                           "いいえ: 戻しません。変更は控えとして[%2]に残します"
                           "(quorixw-cli merge で後から合わせられます)。")
                .arg(ChangedIds(data))
                .arg(PathText(RecoveryAsideName(path))),
        BoxButtons::YesNo);
    if (a != BoxAnswer::Yes) {
        const std::string aside = KeepRecoveryAside(path);
        Trace("kept-aside", aside, data.Entries.size());
        return;
    }
    const RecoveryRestore restored = RestoreRecovery(Store, data);
    k.Owned = path; // rewritten for the file as it is now, or removed when nothing is left
    if (restored.Changed > 0) {
        if (data.DataEdited || !data.StampChanged)
            DataEdited = true;
        if (data.StampChanged)
            StampChanged = true;
    }
    KeepRecovery(true);
    Trace("restored", path, data.Entries.size());
    const int row = IDlistIndex();
    if (row >= 0 && row < Store.Count()) {
        const TIdNode* node = Store.IdAt(row);
        SetListData(node->Rec);
        SetHandleComboIndex(Store.HandleIndexOf(node));
    }
    if (restored.Conflicts.empty())
        return;
    QStringList ids;
    for (const MergeConflict& c : restored.Conflicts)
        ids << QString::fromUtf8(DecodeCp932(c.ID));
    TellMerge(QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙは他でも変更されていました。\r\n"
                             "次のIDは両方で違う変更があり、戻した内容を残しました:\r\n") +
                  ids.join(QStringLiteral("\r\n")),
              restored.Conflicts);
}

void TQuorixForm::KeepRecovery(bool now) {
    RecoveryKeeper& k = Keeper();
    if (k.Ended)
        return;
    const bool unsaved = DataEdited || StampChanged;
    if (DataFileName != k.KeptFor) {
        // Another file, or new data: what was kept for the file left was saved by the switch
        // or let go by the user there.
        k.Drop();
        k.KeptFor = DataFileName;
        if (!DataFileName.empty() && !unsaved && !now && !LongWork::Running()) {
            OfferRecovery(); // the file switched to was left unsaved by an earlier run
            return;
        }
    }
    if (!unsaved || DataFileName.empty()) {
        k.Drop();
        return;
    }
    const std::uint64_t count = Store.ChangeCount();
    if (!now && k.Seen && count == k.Count && DataEdited == k.Edited && StampChanged == k.Stamp)
        return;
    RecoveryData d;
    d.DataFile = RecoveryDataPath(DataFileName);
    d.BaseStamp = FDataStamp;
    d.BaseCount = BaseCount(Store);
    d.DataEdited = DataEdited;
    d.StampChanged = StampChanged;
    d.Entries = CollectChanges(Store);
    if (d.Entries.empty()) {
        k.Drop(); // flagged, but every record is as in the file
    } else {
        const std::string path = RecoveryFileFor(DataFileName);
        const IoResult w = WriteRecoveryFile(path, d);
        if (!w.Ok()) {
            // Tried again at the next change; said once for each kind of failure.
            if (w.Error != k.LastError)
                std::fprintf(stderr, "QuorixW: 復元ﾌｧｲﾙ[%s]: %s\n", path.c_str(),
                             w.Message.c_str());
            k.LastError = w.Error;
            k.Seen = true;
            k.Count = count;
            k.Edited = DataEdited;
            k.Stamp = StampChanged;
            return;
        }
        k.LastError = 0;
        k.Owned = path;
        Trace("written", path, d.Entries.size());
    }
    k.Seen = true;
    k.Count = count;
    k.Edited = DataEdited;
    k.Stamp = StampChanged;
}

void TQuorixForm::ForgetRecovery() {
    RecoveryKeeper& k = Keeper();
    k.Timer->stop();
    k.Drop();
    k.Ended = true;
}

void TQuorixForm::EndUnasked(bool keepRunning) {
    RecoveryKeeper& k = Keeper();
    if (k.Ended)
        return;
    if (!keepRunning)
        PickTimer->stop();
    KeepRecovery(true);
    // The settings as a close writes them, but a failure is said on standard error only.
    if (!DataFileName.empty()) {
        if (FParamFile)
            IniFile.SetFileName(DataIniName(DataFileName));
        try {
            WriteSaveStepSettings(IniFile, CurrentSaveStepSettings());
        } catch (const IniWriteError& e) {
            std::fprintf(stderr, "QuorixW: %s\n", e.what());
        }
    }
    if (keepRunning)
        return;
    k.Timer->stop();
    k.Ended = true;
}

} // namespace quorix
