// The main window's save over a data file that other writers change too, as the document does
// it (each version that another writer puts in place while the save runs is merged in and
// saved with the data), and what it tells; and sync tools' conflict copies of the data file,
// merged in as they appear.
#include "core/text/Cp932Codec.h"
#include "forms/Quorix.h"

#include <QStringList>

namespace quorix {
namespace {

QString IdText(const Bytes& id) {
    return QString::fromUtf8(DecodeCp932(id));
}

} // namespace

SaveResult TQuorixForm::SaveOverDisk() {
    const DocumentSave r = FDocument.SaveOverDisk();
    if (!r.Ok())
        return r;
    if (!r.Unmerged.empty()) {
        // Kept as a backup and named; the data here stay as saved.
        FPrompt.MessageBox(BoxKind::Warning,
                           QStringLiteral("保存中にﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                               QStringLiteral("]が他で置き換えられました。その版は[") +
                               PathText(r.Unmerged) +
                               QStringLiteral("]に残しましたが、合わせていません。"),
                           BoxButtons::Ok);
        return {};
    }
    if (!r.Merged.empty()) {
        QStringList merged;
        for (const std::string& path : r.Merged)
            merged << PathText(path);
        QStringList conflicts;
        for (const MergeConflict& c : r.Conflicts)
            conflicts << IdText(c.ID);
        QString text = QStringLiteral("保存中にﾃﾞｰﾀﾌｧｲﾙ[") + PathText(DataFileName) +
                       QStringLiteral("]が他で置き換えられたため、その内容と合わせて保存しました。"
                                      "\r\n置き換えられた版はﾊﾞｯｸｱｯﾌﾟにあります:\r\n") +
                       merged.join(QStringLiteral("\r\n"));
        if (!conflicts.isEmpty())
            text +=
                QStringLiteral("\r\n次のIDは両方で違う変更があり、こちらの内容を残しました:\r\n") +
                conflicts.join(QStringLiteral("\r\n"));
        TellMerge(text, r.Conflicts, false); // saved already: the flags are cleared next
    }
    return {};
}

void TQuorixForm::MergeConflictCopiesOnDisk() {
    if (!FDocument.HasConflictCopies())
        return;
    if (WaitsForLongWork(&TQuorixForm::MergeConflictCopiesOnDisk))
        return;
    QStringList lines;
    std::vector<MergeConflict> conflicts;
    for (const ConflictMerge& m : FDocument.MergeConflictCopies()) {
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
        } else if (FDocument.FirstTellOf(m.Copy)) {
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
