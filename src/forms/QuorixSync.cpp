// The main window and a data file that another program (a sync tool, this program on another
// machine) changes: loaded again when nothing is unsaved here, merged by ID on saving when
// both sides changed it.
#include "core/merge/RecordMerge.h"
#include "core/store/DataFile.h"
#include "core/text/Cp932Codec.h"
#include "forms/DataFileWatch.h"
#include "forms/Quorix.h"

#include <QStringList>

namespace quorix {
namespace {

Bytes SelectedId(const TQuorixForm& f) {
    const int row = f.IDlistIndex();
    return row >= 0 && row < f.Store.Count() ? Bytes(f.Store.IdAt(row)->Rec.ID()) : Bytes();
}

} // namespace

void TQuorixForm::KeepMergeBase() {
    Store.KeepBase();
    FUnloadableStamp = {};
    if (!FWatch) {
        FWatch = new DataFileWatch(this);
        connect(FWatch, &DataFileWatch::Changed, this, &TQuorixForm::DataFileChangedOnDisk);
    }
    FWatch->Watch(DataFileName);
}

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

void TQuorixForm::DataFileChangedOnDisk() {
    // Loading again replaces the records that long work may be using.
    if (WaitsForLongWork(&TQuorixForm::DataFileChangedOnDisk))
        return;
    if (DataFileName.empty() || !ChangedSince(DataFileName, FDataStamp))
        return;
    if (DataEdited || StampChanged)
        return; // merged when saved
    const FileStamp now = FileStamp::Of(DataFileName);
    if (now == FUnloadableStamp)
        return; // told already
    TIdStore fresh;
    const LoadResult r = LoadDataFile(DataFileName, fresh);
    if (!r.Ok()) {
        // The data here stay as they are; the file is not taken.
        FUnloadableStamp = now;
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning,
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                               QStringLiteral("]は他で変更されましたが、読み込めません。\r\n") +
                               QString::fromUtf8(r.Message) +
                               QStringLiteral("\r\n今のﾃﾞｰﾀをそのまま使います。"),
                           BoxButtons::Ok);
        return;
    }
    const Bytes selected = SelectedId(*this);
    LoadRecords(Store, StoreRecords(fresh));
    FDataStamp = r.Stamp;
    FLoadShortfall = IoStatus::Ok;
    KeepMergeBase();
    ShowRecordOf(*this, selected);
}

bool TQuorixForm::MergeWithDisk() {
    TIdStore disk;
    const LoadResult r = LoadDataFile(DataFileName, disk);
    if (!r.Ok()) {
        FPrompt.MessageBox(BoxKind::Error,
                           QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                               QStringLiteral("]を読み込めないため、合わせられません。\r\n") +
                               QString::fromUtf8(r.Message),
                           BoxButtons::Ok);
        return false;
    }
    std::vector<TIdRecord> theirs = StoreRecords(disk);
    MergeResult m;
    {
        const std::vector<TIdRecord> base = Store.BaseRecords();
        m = MergeRecords(&base, StoreRecords(Store), theirs);
    }
    const Bytes selected = SelectedId(*this);
    LoadRecords(Store, m.Records);
    ShowRecordOf(*this, selected);
    // The file merged in is now the one this data replaces.
    FDataStamp = r.Stamp;
    // The records loaded are the merge result; the base is the file merged in.
    Store.KeepBase(std::move(theirs));
    DataEdited = true;
    if (m.Conflicts.empty())
        return true;

    auto fieldTitle = [this](Field f) {
        if (f == Field::Handle)
            return QStringLiteral("ﾊﾝﾄﾞﾙ");
        const int memo = static_cast<int>(f) - static_cast<int>(Field::Memo1);
        const QString title = QString::fromUtf8(DecodeCp932(MemoCell(0, memo)));
        return title.isEmpty() ? QStringLiteral("ﾒﾓ%1").arg(memo + 1) : title;
    };
    QStringList lines;
    for (const MergeConflict& c : m.Conflicts) {
        QStringList what;
        if (c.Deleted)
            what << QStringLiteral("一方で削除、他方で変更");
        for (Field f : c.Fields)
            what << fieldTitle(f);
        lines << QString::fromUtf8(DecodeCp932(c.ID)) + QStringLiteral(" (") +
                     what.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    FPrompt.MessageBox(
        BoxKind::Information,
        QStringLiteral("他で変更された内容と合わせました。\r\n"
                       "次のIDは両方で違う変更があり、こちらの内容を残しました:\r\n") +
            lines.join(QStringLiteral("\r\n")),
        BoxButtons::Ok);
    return true;
}

} // namespace quorix
