// The main window's save over a data file that other writers change too: under the writers'
// lock, each version that another writer (a sync tool) puts in place while the save runs is
// merged in and saved with the data; and sync tools' conflict copies of the data file, merged
// in as they appear.
#include "core/merge/ConflictCopies.h"
#include "core/merge/RecordMerge.h"
#include "core/settings/IniGT.h"
#include "core/store/SaveRound.h"
#include "core/store/WriterLock.h"
#include "core/text/Cp932Codec.h"
#include "forms/Quorix.h"

#include <QStringList>

#include <cerrno>

namespace quorix {
namespace {

// A save that keeps meeting new versions gives up after this many rounds.
constexpr int kSaveRounds = 5;
constexpr std::chrono::seconds kLockWait{10};

QString IdText(const Bytes& id) {
    return QString::fromUtf8(DecodeCp932(id));
}

} // namespace

SaveResult TQuorixForm::SaveOverDisk() {
    WriterLock lock;
    // A folder that cannot be opened cannot be written either: the save says so in its words.
    if (const int err = lock.Acquire(DataFileName, kLockWait); err == ETIMEDOUT) {
        SaveResult r;
        r.Fail(IoStatus::WriteError, err, WriterLockMessage(DataFileName, err));
        return r;
    }
    FileStamp expected = FDataStamp;
    SaveLineage lineage; // a round after the first saves a merge: two versions are its parents
    QStringList merged;
    QStringList conflicts;
    std::vector<MergeConflict> conflictList;
    for (int round = 0;; ++round) {
        const SaveRoundResult r = SaveOverVersion(DataFileName, Store, expected, lineage);
        if (!r.Ok())
            return r;
        FDataStamp = r.Placed;
        if (r.OtherVersion.empty())
            break;
        // Another writer put this version in place while the data were saved.
        TIdStore other;
        const LoadResult loaded = LoadDataFile(r.OtherVersion, other);
        merged << PathText(r.OtherVersion);
        if (!loaded.Ok() || round + 1 >= kSaveRounds) {
            // Kept as a backup and named; the data here stay as saved.
            FPrompt.MessageBox(BoxKind::Warning,
                               QStringLiteral("保存中にﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                                   QStringLiteral("]が他で置き換えられました。その版は[") +
                                   PathText(r.OtherVersion) +
                                   QStringLiteral("]に残しましたが、合わせていません。"),
                               BoxButtons::Ok);
            return {};
        }
        std::vector<TIdRecord> theirs = StoreRecords(other);
        other.AllDataClear();
        MergeResult m;
        {
            const std::vector<TIdRecord> base = Store.BaseRecords();
            m = MergeRecords(&base, Store, theirs);
        }
        for (const MergeConflict& c : m.Conflicts)
            conflicts << IdText(c.ID);
        conflictList.insert(conflictList.end(), m.Conflicts.begin(), m.Conflicts.end());
        // The data are the merge from now on; the next round saves them over this save's file.
        ApplyMerge(m, std::move(theirs), r.Placed);
        expected = r.Placed;
        lineage = {};
        if (r.OtherHash)
            lineage.OtherParents.push_back(*r.OtherHash);
    }
    lock.Release();
    if (!merged.isEmpty()) {
        QString text = QStringLiteral("保存中にﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                       QStringLiteral("]が他で置き換えられたため、その内容と合わせて保存しました。"
                                      "\r\n置き換えられた版はﾊﾞｯｸｱｯﾌﾟにあります:\r\n") +
                       merged.join(QStringLiteral("\r\n"));
        if (!conflicts.isEmpty())
            text +=
                QStringLiteral("\r\n次のIDは両方で違う変更があり、こちらの内容を残しました:\r\n") +
                conflicts.join(QStringLiteral("\r\n"));
        TellMerge(text, conflictList, false); // saved already: the flags are cleared next
    }
    return {};
}

void TQuorixForm::MergeConflictCopiesOnDisk() {
    if (DataFileName.empty() || FindConflictCopies(DataFileName).empty())
        return;
    if (WaitsForLongWork(&TQuorixForm::MergeConflictCopiesOnDisk))
        return;
    QStringList lines;
    std::vector<MergeConflict> conflicts;
    for (const ConflictMerge& m : MergeConflictCopies(DataFileName, DataIniName(DataFileName))) {
        if (m.Merged) {
            QString line = PathText(m.Copy) + QStringLiteral(": 追加 %1, 変更 %2, 削除 %3")
                                                  .arg(m.Merge.Added)
                                                  .arg(m.Merge.Merged)
                                                  .arg(m.Merge.Deleted);
            if (!m.Merge.Conflicts.empty()) {
                QStringList ids;
                for (const MergeConflict& c : m.Merge.Conflicts)
                    ids << IdText(c.ID);
                line += QStringLiteral("\r\n  両方で違う変更 (こちらを残しました): ") +
                        ids.join(QStringLiteral(", "));
                conflicts.insert(conflicts.end(), m.Merge.Conflicts.begin(),
                                 m.Merge.Conflicts.end());
            }
            lines << line + QStringLiteral("\r\n  → ") + PathText(m.MovedTo);
        } else if (FToldConflictCopies.insert(m.Copy).second) {
            lines << PathText(m.Copy) + QStringLiteral(": 合わせられません。 ") +
                         QString::fromUtf8(m.Message);
        }
    }
    if (lines.isEmpty())
        return;
    // The merged file is loaded again, or merged into unsaved data, as any outside change.
    DataFileChangedOnDisk();
    TellMerge(QStringLiteral("同期ｿﾌﾄの競合ｺﾋﾟｰをﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                  QStringLiteral("]と合わせました。\r\n") + lines.join(QStringLiteral("\r\n")),
              conflicts);
}

} // namespace quorix
