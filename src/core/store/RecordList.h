#pragma once
// The records of a data file in IDlist order, as a change of a few records sees them: the
// store loaded from the file (StoreRecordList), or the file's own bytes with the change
// spliced in (FileRecords.h). Both give the same positions and the same records, so a change
// written against this list does the same whichever stands behind it.
#include "core/store/IdStore.h"

namespace quorix {

// The records of one ID in IDlist order: the first position and how many there are.
struct IdRun {
    int First = -1;
    int Count = 0;
};

class RecordList {
public:
    virtual ~RecordList() = default;
    virtual int Count() const = 0;
    // The records whose ID equals `id` with case ignored: First as TIdStore::FindID gives it
    // (-1 when none), then every record with that ID after it.
    virtual IdRun FindRun(BytesView id) const = 0;
    // The record at IDlist position `pos` (0 <= pos < Count()).
    virtual TIdRecord At(int pos) const = 0;
    // Sets field `f` (any but the ID) of the record at `pos`, as TIdRecord::Set does. A
    // handle keeps its place in the handle list, as an edit in the window does.
    virtual void SetField(int pos, Field f, BytesView value) = 0;
    // Removes the record at `pos`.
    virtual void Remove(int pos) = 0;
    // Adds the record at its sorted place (after the records with an equal ID); returns its
    // position.
    virtual int Insert(const TIdRecord& rec) = 0;
};

// The list over a store: each change is the store's own (Insert, Remove, ReplaceHandle...).
class StoreRecordList : public RecordList {
public:
    explicit StoreRecordList(TIdStore& store) : FStore(store) {}
    int Count() const override { return FStore.Count(); }
    IdRun FindRun(BytesView id) const override;
    TIdRecord At(int pos) const override { return FStore.IdAt(pos)->Rec.Record(); }
    void SetField(int pos, Field f, BytesView value) override;
    void Remove(int pos) override { FStore.Remove(pos); }
    int Insert(const TIdRecord& rec) override { return FStore.Insert(rec); }

private:
    TIdStore& FStore;
};

} // namespace quorix
