#include "core/browse/Search.h"

#include "core/text/CaseFold.h"

#include <vector>

namespace quorix {

bool SearchSeq(const TIdRecord& rec, BytesView text) {
    text = CutToCapacity(text, kSearchTextLimit);
    if (text.empty())
        return false;
    for (int m = 1; m <= 7; ++m)
        if (rec.Memo(m).find(text) != BytesView::npos)
            return true;
    return false;
}

Bytes SearchResultLine(const TIdRecord& rec) {
    Bytes line(rec.ID());
    line += ' ';
    line += rec.Handle();
    return line;
}

int SearchMemos(const TIdStore& store, BytesView text, ResultList& list) {
    list.Clear();
    ResultBatch hits;
    for (int i = 0; i < store.Count(); ++i) {
        const TIdRecord& rec = store.RecordAt(i);
        if (SearchSeq(rec, text))
            hits.Add({rec.ID(), " ", rec.Handle()}, false);
    }
    list.AddBatch(hits, /*keepEqual=*/true);
    return list.Count();
}

int FindHandle(const TIdStore& store, BytesView typed) {
    // HandleCombo is not re-sorted after a handle is replaced, so it is scanned in order.
    for (int i = 0; i < store.Count(); ++i)
        if (EqualFolded(store.HandleAt(i)->Rec.Handle(), typed))
            return i;
    return -1;
}

} // namespace quorix
