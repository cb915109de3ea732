#include "core/store/RecordList.h"

#include "core/text/CaseFold.h"

namespace quorix {

IdRun StoreRecordList::FindRun(BytesView id) const {
    IdRun run;
    run.First = FStore.FindID(id);
    if (run.First < 0)
        return run;
    const std::uint64_t key = TIdStore::IdKey(id);
    const auto& keys = FStore.IdKeys();
    while (run.First + run.Count < FStore.Count() &&
           keys[static_cast<std::size_t>(run.First + run.Count)] == key &&
           EqualFolded(FStore.IdAt(run.First + run.Count)->Rec.ID(), id))
        ++run.Count;
    return run;
}

void StoreRecordList::SetField(int pos, Field f, BytesView value) {
    if (f == Field::ID)
        return; // an ID changes only by removing the record and adding a new one
    if (f == Field::Handle) {
        FStore.ReplaceHandle(FStore.IdAt(pos), value);
        return;
    }
    TStoredRecord& rec = FStore.RecordAt(pos);
    if (f == Field::FirstRegist)
        rec.SetFirstRegist(value);
    else if (f == Field::LastPick)
        rec.SetLastPick(value);
    else
        rec.SetMemo(static_cast<int>(f) - static_cast<int>(Field::Memo1) + 1, value);
}

} // namespace quorix
