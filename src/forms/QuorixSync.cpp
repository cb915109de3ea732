// The main window and a data file that another program (a sync tool, this program on another
// machine) changes: loaded again when nothing is unsaved here, merged by ID at once when both
// sides changed it, so the list is never stale. A version that would remove many records, a
// file that does not load and a file that is gone are never taken silently: the data here are
// kept and count as unsaved, so that the close asks and a save writes them back.
#include "core/merge/RecordMerge.h"
#include "core/store/DataFile.h"
#include "core/text/Cp932Codec.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

namespace quorix {
namespace {

// A missing data file is looked at again this often (the document counts the looks, three
// seconds' worth) before it counts as deleted: sync tools remove the file, then rename their
// new one to its name.
constexpr int kMissingLookMs = 100;
// While a modal box waits for the user, the change is looked at again this often.
constexpr int kModalRetryMs = 500;
// IDs listed by name in one message; the rest are counted.
constexpr int kIdsListed = 20;

Bytes SelectedId(const TQuorixForm& f) {
    const int row = f.IDlistIndex();
    return row >= 0 && row < f.Store.Count() ? Bytes(f.Store.IdAt(row)->Rec.ID()) : Bytes();
}

QString IdText(const Bytes& id) {
    return QString::fromUtf8(DecodeCp932(id));
}

// One line per entry, the first kIdsListed of them, then how many more.
QString ListLines(const QStringList& lines) {
    QStringList shown = lines.mid(0, kIdsListed);
    if (lines.size() > kIdsListed)
        shown << QStringLiteral("ほか%1件").arg(lines.size() - kIdsListed);
    return shown.join(QStringLiteral("\r\n"));
}

QString RemovedLines(const MergeResult& m) {
    QStringList lines;
    for (const Bytes& id : m.Removed)
        lines << IdText(id);
    return ListLines(lines);
}

} // namespace

// Selects the record of `id` (or the first) and shows it, without stamping it as picked.
static void ShowRecordOf(TQuorixForm& f, const Bytes& id) {
    int pos = id.empty() ? -1 : f.Store.FindID(id);
    if (pos < 0 && f.Store.Count() > 0)
        pos = 0;
    if (pos < 0) {
        f.SetIDlistIndex(-1);
        f.ClearMemo();
        return;
    }
    const TIdNode* node = f.Store.IdAt(pos);
    f.SetIDlistIndex(pos);
    f.SetListData(node->Rec);
    f.SetHandleComboIndex(node->HandleIndex);
}

void TQuorixForm::RecordsReplacing() {
    FReplacedSelection = SelectedId(*this);
}

void TQuorixForm::RecordsReplaced() {
    ShowRecordOf(*this, FReplacedSelection);
}

void TQuorixForm::DataFileChangedOnDisk() {
    // Loading again replaces the records that long work (and every dialog) may be using.
    if (WaitsForLongWork(&TQuorixForm::DataFileChangedOnDisk))
        return;
    if (DataFileName.empty() || FCloseAccepted) // nothing runs after the program's end
        return;
    if (!FSyncRetry) {
        FSyncRetry = new QTimer(this);
        FSyncRetry->setSingleShot(true);
        connect(FSyncRetry, &QTimer::timeout, this, &TQuorixForm::DataFileChangedOnDisk);
    }
    DiskLook look = FDocument.Look();
    switch (look.Change) {
    case DiskChange::None:
        return;
    case DiskChange::Missing:
        FSyncRetry->start(kMissingLookMs);
        return;
    case DiskChange::Gone:
        DataFileMissing();
        return;
    case DiskChange::Unloadable:
    case DiskChange::Changed:
        break;
    }
    if (QApplication::activeModalWidget()) {
        // A box of a save or of another command waits for the user: not under its feet.
        FSyncRetry->start(kModalRetryMs);
        return;
    }
    // The questions below wait for the user; the clipboard watch and a second change wait.
    PickPause pause(*this);
    FDocument.LoadChange(look);
    if (look.Change == DiskChange::Unloadable) {
        KeepDataOverUnloadable(look.Load, look.Now);
        return;
    }
    if (DataEdited || StampChanged)
        MergeOnArrival(std::move(look.Theirs), look.Load.Stamp);
    else
        ReloadFromDisk(std::move(look.Theirs), look.Load.Stamp);
}

void TQuorixForm::DataFileMissing() {
    FPrompt.Beep();
    FPrompt.MessageBox(BoxKind::Warning,
                       QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                           QStringLiteral("]は他で削除されました。\r\n"
                                          "今のﾃﾞｰﾀは未保存として扱い、保存する時に書き戻します。"),
                       BoxButtons::Ok);
}

void TQuorixForm::KeepDataOverUnloadable(const LoadResult& r, const FileStamp& now) {
    QString afterwards = QStringLiteral("今のﾃﾞｰﾀをそのまま使います。");
    if (FDocument.KeepOverUnloadable(now))
        afterwards = QStringLiteral("今のﾃﾞｰﾀは未保存として扱い、保存する時に書き戻します"
                                    "(読み込めないﾌｧｲﾙはﾊﾞｯｸｱｯﾌﾟに残します)。");
    FPrompt.Beep();
    FPrompt.MessageBox(BoxKind::Warning,
                       QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                           QStringLiteral("]は他で変更されましたが、読み込めません。\r\n") +
                           QString::fromUtf8(r.Message) + QStringLiteral("\r\n") + afterwards,
                       BoxButtons::Ok);
}

void TQuorixForm::ReloadFromDisk(std::vector<TIdRecord> theirs, const FileStamp& stamp) {
    const MergeResult m = FDocument.ReloadEffect(theirs);
    if (FDocument.RemovesManyHere(m)) {
        // A copy cut short (a sync tool, a full disk elsewhere) is a valid file: it is taken
        // only when the user says so; by default the data here stay and it is kept aside.
        FPrompt.Beep();
        const BoxAnswer a = FPrompt.MessageBox(
            BoxKind::Warning,
            QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                QStringLiteral("]は他で変更され、%1件のうち%2件のIDがなくなっています:\r\n")
                    .arg(Store.Count())
                    .arg(m.Removed.size()) +
                RemovedLines(m) +
                QStringLiteral("\r\nはい: 今のﾃﾞｰﾀを使い、他で変更されたﾌｧｲﾙはﾊﾞｯｸｱｯﾌﾟに残します。"
                               "\r\nいいえ: 他で変更されたﾌｧｲﾙを読み込みます。"),
            BoxButtons::YesNo);
        if (a != BoxAnswer::No) {
            KeepDataOverOtherVersion(std::move(theirs), stamp);
            return;
        }
    }
    FDocument.Reload(theirs, stamp);
}

void TQuorixForm::KeepDataOverOtherVersion(std::vector<TIdRecord> theirs, const FileStamp& stamp) {
    const IoResult kept = FDocument.KeepOverOtherVersion(std::move(theirs), stamp);
    if (!kept.Ok())
        FPrompt.MessageBox(BoxKind::Error, QString::fromUtf8(kept.Message), BoxButtons::Ok);
}

void TQuorixForm::MergeOnArrival(std::vector<TIdRecord> theirs, const FileStamp& stamp) {
    const MergeResult m = FDocument.MergeWith(theirs);
    const bool many = FDocument.RemovesManyHere(m);
    if (many && !AgreeToRemovals(m, QStringLiteral("今のﾃﾞｰﾀを使い、他で変更されたﾌｧｲﾙは"
                                                   "ﾊﾞｯｸｱｯﾌﾟに残します。"))) {
        KeepDataOverOtherVersion(std::move(theirs), stamp);
        return;
    }
    // The result stays unsaved, as the edits here were.
    FDocument.ApplyMerge(m, std::move(theirs), stamp);
    if (!m.Conflicts.empty() || (!many && !m.Removed.empty()))
        ReportMerge(m, many);
}

bool TQuorixForm::MergeWithDisk() {
    std::vector<TIdRecord> theirs;
    LoadResult r;
    if (!FDocument.LoadFromDisk(theirs, r)) {
        FPrompt.MessageBox(BoxKind::Error,
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                               QStringLiteral("]を読み込めないため、合わせられません。\r\n") +
                               QString::fromUtf8(r.Message),
                           BoxButtons::Ok);
        return false;
    }
    const MergeResult m = FDocument.MergeWith(theirs);
    const bool many = FDocument.RemovesManyHere(m);
    if (many && !AgreeToRemovals(m, QStringLiteral("保存をやめます。")))
        return false;
    FDocument.ApplyMerge(m, std::move(theirs), r.Stamp);
    DataEdited = true;
    if (!m.Conflicts.empty() || (!many && !m.Removed.empty()))
        ReportMerge(m, many);
    return true;
}

bool TQuorixForm::AgreeToRemovals(const MergeResult& m, const QString& cancelMeans) {
    FPrompt.Beep();
    const BoxAnswer a = FPrompt.MessageBox(
        BoxKind::Warning,
        QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
            QStringLiteral("]は他で変更されています。\r\n"
                           "合わせると%1件のうち%2件のIDが削除されます:\r\n")
                .arg(Store.Count())
                .arg(m.Removed.size()) +
            RemovedLines(m) + QStringLiteral("\r\nOK: 合わせます。\r\nｷｬﾝｾﾙ: ") + cancelMeans,
        BoxButtons::OkCancel);
    return a == BoxAnswer::Ok;
}

void TQuorixForm::ReportMerge(const MergeResult& m, bool removalsTold) {
    auto fieldTitle = [this](Field f) {
        if (f == Field::Handle)
            return QStringLiteral("ﾊﾝﾄﾞﾙ");
        const int memo = static_cast<int>(f) - static_cast<int>(Field::Memo1);
        const QString title = QString::fromUtf8(DecodeCp932(MemoCell(0, memo)));
        return title.isEmpty() ? QStringLiteral("ﾒﾓ%1").arg(memo + 1) : title;
    };
    QString text = QStringLiteral("他で変更された内容と合わせました。");
    if (!m.Conflicts.empty()) {
        QStringList lines;
        for (const MergeConflict& c : m.Conflicts) {
            QStringList what;
            if (c.Deleted)
                what << QStringLiteral("一方で削除、他方で変更");
            for (Field f : c.Fields)
                what << fieldTitle(f);
            lines << IdText(c.ID) + QStringLiteral(" (") + what.join(QStringLiteral(", ")) +
                         QStringLiteral(")");
        }
        text += QStringLiteral("\r\n次のIDは両方で違う変更があり、こちらの内容を残しました:\r\n") +
                ListLines(lines);
    }
    if (!removalsTold && !m.Removed.empty())
        text +=
            QStringLiteral("\r\n次のIDは他で削除されたため、削除しました:\r\n") + RemovedLines(m);
    TellMerge(text, m.Conflicts);
}

} // namespace quorix
