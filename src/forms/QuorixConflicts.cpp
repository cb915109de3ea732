// Conflicts of a merge listed with both values, and a record's earlier values: the other value
// or an earlier one is put into the record as an ordinary edit.
#include "core/merge/RecordHistory.h"
#include "core/merge/RecordMerge.h"
#include "core/text/CaseFold.h"
#include "core/text/Cp932Codec.h"
#include "forms/ConflictList.h"
#include "forms/HistoryList.h"
#include "forms/PickPause.h"
#include "forms/Quorix.h"

namespace quorix {
namespace {

QString Text(BytesView bytes) {
    return QString::fromUtf8(DecodeCp932(bytes));
}

// The fields an edit can change, in record order.
constexpr Field kContentFields[] = {Field::Handle, Field::Memo1, Field::Memo2, Field::Memo3,
                                    Field::Memo4,  Field::Memo5, Field::Memo6, Field::Memo7};

} // namespace

QString TQuorixForm::FieldTitle(Field f) const {
    switch (f) {
    case Field::ID:
        return QStringLiteral("ID");
    case Field::Handle:
        return QStringLiteral("ﾊﾝﾄﾞﾙ");
    case Field::FirstRegist:
        return QStringLiteral("初回登録");
    case Field::LastPick:
        return QStringLiteral("最終Pick");
    default:
        break;
    }
    const int memo = static_cast<int>(f) - static_cast<int>(Field::Memo1);
    const QString title = Text(MemoCell(0, memo));
    return title.isEmpty() ? QStringLiteral("ﾒﾓ%1").arg(memo + 1) : title;
}

bool TQuorixForm::PutFieldValues(BytesView id, const std::vector<Field>& nowFields,
                                 const std::vector<Bytes>& nowValues,
                                 const std::vector<Field>& fields, const std::vector<Bytes>& to) {
    // The record of that ID that still holds the values the list was made from: with several
    // records of one ID, the one meant.
    int row = -1;
    for (int at = Store.FindID(id); at >= 0 && at < Store.Count(); ++at) {
        const TIdRecord& rec = Store.IdAt(at)->Rec.Record();
        if (!EqualFolded(rec.ID(), id))
            break;
        bool holds = true;
        for (std::size_t i = 0; i < nowFields.size() && holds; ++i)
            holds = rec.Get(nowFields[i]) == BytesView(nowValues[i]);
        if (holds) {
            row = at;
            break;
        }
    }
    if (row < 0) {
        FPrompt.Beep();
        FPrompt.MessageBox(BoxKind::Warning,
                           QStringLiteral("ID[ ") + Text(id) +
                               QStringLiteral(" ]のﾃﾞｰﾀは変更か削除されたため、戻せません。"),
                           BoxButtons::Ok);
        return false;
    }
    // As the entry dialog's edit: only the fields named are written, every other byte stays.
    TStoredRecord& rec = Store.RecordAt(row);
    const TIdNode* node = Store.IdAt(row);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        switch (fields[i]) {
        case Field::ID:
            break;
        case Field::Handle:
            rec.SetHandle(to[i]);
            Store.ReplaceHandle(node, to[i]);
            break;
        case Field::FirstRegist:
            rec.SetFirstRegist(to[i]);
            break;
        case Field::LastPick:
            rec.SetLastPick(to[i]);
            break;
        default:
            rec.SetMemo(static_cast<int>(fields[i]) - static_cast<int>(Field::Memo1) + 1, to[i]);
            break;
        }
    }
    DataEdited = true;
    if (row == IDlistIndex()) {
        SetListData(node->Rec);
        SetHandleComboIndex(Store.HandleIndexOf(node));
    }
    return true;
}

void TQuorixForm::TellMerge(const QString& text, const std::vector<MergeConflict>& conflicts,
                            bool canTake) {
    std::vector<ConflictEntry> entries;
    for (const MergeConflict& c : conflicts) {
        // A conflict without both values of its fields has nothing to offer.
        if (c.Fields.empty() || c.Kept.size() != c.Fields.size() ||
            c.Other.size() != c.Fields.size())
            continue;
        ConflictEntry e{c.ID, c.Fields, {}, c.Kept, c.Other};
        for (Field f : c.Fields)
            e.Titles.push_back(FieldTitle(f));
        entries.push_back(std::move(e));
    }
    if (entries.empty()) {
        FPrompt.MessageBox(BoxKind::Information, text, BoxButtons::Ok);
        return;
    }
    TConflictList::TakeFn take;
    if (canTake)
        take = [this](const ConflictEntry& e, const std::vector<Field>& fields,
                      const std::vector<Bytes>& to) {
            return PutFieldValues(e.Id, e.Fields, e.Now, fields, to);
        };
    TConflictList list(text, std::move(entries), std::move(take), this);
    FPrompt.ShowModal(list);
}

void TQuorixForm::HistoryClick() {
    const int row = IDlistIndex();
    if (Store.Empty() || row < 0)
        return;
    PickPause pause(*this);
    const TIdRecord record = Store.IdAt(row)->Rec.Record();
    std::vector<HistoryVersion> versions;
    if (!DataFileName.empty())
        versions = RecordHistory(DataFileName, record.ID());
    if (versions.empty()) {
        FPrompt.MessageBox(BoxKind::Information,
                           QStringLiteral("ID[ ") + Text(record.ID()) +
                               QStringLiteral(" ]の保存された版はありません。"),
                           BoxButtons::Ok);
        return;
    }
    std::array<QString, 7> titles;
    for (int i = 0; i < 7; ++i)
        titles[static_cast<std::size_t>(i)] = FieldTitle(MemoField(i + 1));
    THistoryList list(
        record, titles, std::move(versions),
        [this](const TIdRecord& now, const std::vector<Field>& fields, const TIdRecord& from) {
            std::vector<Field> nowFields(std::begin(kContentFields), std::end(kContentFields));
            std::vector<Bytes> nowValues, to;
            for (Field f : nowFields)
                nowValues.emplace_back(now.Get(f));
            for (Field f : fields)
                to.emplace_back(from.Get(f));
            return PutFieldValues(now.ID(), nowFields, nowValues, fields, to);
        },
        this);
    FPrompt.ShowModal(list);
}

} // namespace quorix
