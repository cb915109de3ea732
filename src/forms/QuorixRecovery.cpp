// The main window's unsaved work kept on disk: the recovery file, written a moment after each
// change while the data here differ from the data file, offered again when the program
// starts after an end that could not ask (a signal, the session's end, a lost display, a
// crash), and the end itself.
#include "core/settings/SettingsCatalogue.h"
#include "core/text/Cp932Codec.h"
#include "forms/LongWork.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"
#include "platform/WindowPlace.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace quorix {

// A change is on disk a quarter of a second after it was made, at most: changes coming
// faster than that go into one write. The clock runs only from a change to its write.
constexpr int kRecoveryTickMs = 250;

// The clock of the recovery file; the document keeps the file.
class RecoveryKeeper : public QObject {
public:
    explicit RecoveryKeeper(QObject* parent) : QObject(parent), Timer(new QTimer(this)) {
        Timer->setInterval(kRecoveryTickMs);
        Timer->setSingleShot(true);
    }

    QTimer* Timer;
};

RecoveryKeeper& TQuorixForm::Keeper() {
    if (!FRecovery) {
        FRecovery = new RecoveryKeeper(this);
        connect(FRecovery->Timer, &QTimer::timeout, this, [this] { KeepRecovery(); });
        // The clock starts at a change of the records, or at any other change of what is
        // kept (a flag, the file) as the event loop that made it falls idle; an idle program
        // has nothing on its clock.
        Store.SetOnChange([this] {
            if (!FRecovery->Timer->isActive() && !FDocument.RecoveryEnded())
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
    return FDocument.RecoveryDue();
}

void TQuorixForm::OfferRecovery() {
    Keeper();
    const RecoveryOffer offer = FDocument.FindRecovery();
    if (offer.Loaded.Status == IoStatus::Missing)
        return;
    PickPause pause(*this);
    if (!offer.Loaded.Ok()) {
        // Not read: put aside, so that it is not offered at every start, and said once.
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning,
                           QString::fromUtf8(offer.Loaded.Message) +
                               (offer.Aside.empty()
                                    ? QString()
                                    : QStringLiteral("\r\nﾌｧｲﾙは[") + PathText(offer.Aside) +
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
                .arg(offer.ChangedIds)
                .arg(PathText(offer.Aside)),
        BoxButtons::YesNo);
    if (a != BoxAnswer::Yes) {
        FDocument.DeclineRecovery(offer);
        return;
    }
    const RecoveryRestore restored = FDocument.TakeRecovery(offer);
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
    Keeper();
    if (FDocument.KeepRecovery(now, !LongWork::Running()))
        OfferRecovery(); // the file switched to was left unsaved by an earlier run
}

void TQuorixForm::ForgetRecovery() {
    RecoveryKeeper& k = Keeper();
    k.Timer->stop();
    FDocument.ForgetRecovery();
}

void TQuorixForm::EndUnasked(bool keepRunning) {
    RecoveryKeeper& k = Keeper();
    if (FDocument.RecoveryEnded())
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
    FDocument.EndRecovery();
}

} // namespace quorix
