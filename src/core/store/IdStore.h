#pragma once
// The store: one node per record, kept in two sorted orders. `IDlist` orders the nodes by
// ID, `HandleCombo` by handle; both compare with case folded (CaseFold.h) and put a new
// entry after the entries equal to it. Every node knows its two positions (IdIndex,
// HandleIndex), renumbered after every insertion and removal.
//
// A load puts the nodes in ID order at once, but builds the handle order only when something
// first needs it (HandleAt, a change of the store, or BuildHandleOrder, which the start-up
// read calls on its own thread, or the program once its window shows): a lookup by ID or the
// start-up display of one record does not wait for 65,534 handles to be sorted. HandleIndexOf finds
// one node's place in the handle order without building it all.
#include "core/store/IdRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorix {

// A record held by the store. Every field but the ID can be set in place; the ID places the
// record in the store's ID order and search keys, so it changes only by removing the record
// and inserting a new one. Nor can the whole record be replaced: it is neither assignable
// nor handed out as a mutable TIdRecord.
class TStoredRecord {
public:
    TStoredRecord() = default;
    TStoredRecord(const TStoredRecord&) = delete;
    TStoredRecord& operator=(const TStoredRecord&) = delete;

    const TIdRecord& Record() const { return FRec; }
    operator const TIdRecord&() const { return FRec; }

    BytesView Get(Field f) const { return FRec.Get(f); }
    BytesView ID() const { return FRec.ID(); }
    BytesView Handle() const { return FRec.Handle(); }
    BytesView Memo(int i) const { return FRec.Memo(i); } // i = 1 .. 7
    BytesView FirstRegist() const { return FRec.FirstRegist(); }
    BytesView LastPick() const { return FRec.LastPick(); }

    // As TIdRecord::Set. A handle set here keeps its HandleCombo entry in place: the form
    // tells the views through TIdStore::ReplaceHandle.
    void SetHandle(BytesView v) { FRec.Set(Field::Handle, v); }
    // i = 1 .. 7; any other number names no memo and changes nothing.
    void SetMemo(int i, BytesView v) {
        if (i >= 1 && i <= 7)
            FRec.Set(MemoField(i), v);
    }
    void SetFirstRegist(BytesView v) { FRec.Set(Field::FirstRegist, v); }
    void SetLastPick(BytesView v) { FRec.Set(Field::LastPick, v); }

private:
    friend class TIdStore;
    TIdRecord FRec;
};

struct TIdNode {
    TStoredRecord Rec;             // the node owns its record
    std::int32_t IdIndex = -1;     // position in IDlist
    std::int32_t HandleIndex = -1; // position in HandleCombo (see TIdStore::HandleIndexOf)
};

// Told about every change of the store, before and after it, so that views can follow.
class StoreObserver {
public:
    virtual ~StoreObserver() = default;
    virtual void BeforeInsert(int /*idPos*/, int /*handlePos*/) {}
    virtual void AfterInsert() {}
    virtual void BeforeRemove(int /*idPos*/, int /*handlePos*/) {}
    virtual void AfterRemove() {}
    virtual void HandleChanged(int /*handlePos*/) {}
    virtual void BeforeReset() {}
    virtual void AfterReset() {}
};

class TIdStore {
public:
    TIdStore();
    TIdStore(const TIdStore&) = delete;
    TIdStore& operator=(const TIdStore&) = delete;
    ~TIdStore();

    int Count() const { return static_cast<int>(FIdList.size()); }
    bool Empty() const { return FIdList.empty(); }

    // Entry i of IDlist / HandleCombo (0 <= i < Count()). A node is read-only outside the
    // store: its list positions are the store's to keep; its record is changed through
    // RecordAt, which can set every field but the ID.
    const TIdNode* IdAt(int i) const { return FIdList[static_cast<std::size_t>(i)]; }
    // Builds the handle order first when a load left it to be built, unless `i` is the place
    // that HandleIndexOf last found, or the first entry (which a list view asks for at once).
    const TIdNode* HandleAt(int i) const {
        if (FHandleOrderPending)
            return PendingHandleAt(i);
        return FHandleCombo[static_cast<std::size_t>(i)];
    }
    // The node's position in HandleCombo, as its HandleIndex holds once the handle order is
    // built. While a load left that order to be built, the position is counted without
    // building it, and the node's HandleIndex is set to it.
    int HandleIndexOf(const TIdNode* node) const;
    // Sorts the handles of the last load and renumbers HandleIndex, if that is still to do.
    void BuildHandleOrder() const;
    bool HandleOrderPending() const { return FHandleOrderPending; }
    // The handle order is built first: a handle set through the record must keep the place
    // its entry had (IdAt(i)->Rec reads a record without that).
    // A record handed out here counts as changed for the base (see KeepBase).
    TStoredRecord& RecordAt(int idPos) const {
        if (FHandleOrderPending)
            BuildHandleOrder();
        TIdNode* node = FIdList[static_cast<std::size_t>(idPos)];
        CountChange();
        RememberBase(node);
        return node->Rec;
    }

    // Adds the record at its sorted places in both lists and renumbers; returns its IDlist
    // position.
    int Insert(const TIdRecord& rec);
    // Removes IDlist entry `idPos` with its record and renumbers.
    void Remove(int idPos);
    // Gives the node's record a new handle; its HandleCombo entry keeps its place (the list is
    // sorted again only by the next load).
    void ReplaceHandle(const TIdNode* node, BytesView handle);
    // The first IDlist position whose ID equals `id` with case ignored, or -1.
    int FindID(BytesView id) const;
    // Renumbers IdIndex and HandleIndex of every node.
    void SearchListIndexSet();
    // Frees every record and node and empties both lists.
    void AllDataClear();

    // Loading: records are appended as read, then sorted (stably, as if each had been
    // inserted at its sorted place) and renumbered once by FinishLoad. An observer sees one
    // reset around the whole load.
    void BeginLoad();
    void AppendLoaded(const TIdRecord& rec);
    // A new record appended as by AppendLoaded, for the caller to fill in place.
    TIdRecord& AppendLoadedRecord();
    // Room for `n` records at once, for a reader that fills them straight from a file:
    // record i's 651 bytes (zeroed) begin at First + i * Stride. CommitLoaded appends the
    // first `used` of them, in order, as by AppendLoaded, and gives the rest back.
    struct LoadRun {
        std::uint8_t* First;
        std::size_t Stride;
    };
    LoadRun ReserveLoaded(std::size_t n);
    // Makes the sort keys of the run's records [from, from + count), which the reader has just
    // filled, in order: while their bytes are still in the processor's cache, so that
    // FinishLoad and the handle order need not read every record once more.
    void KeyLoaded(std::size_t from, std::size_t count);
    void CommitLoaded(std::size_t used);
    void FinishLoad();
    // Takes the records of `loaded`, a store that a load filled elsewhere (another thread),
    // as if this store had loaded them: its observer sees one reset, the base journal ends as
    // after a load, and `loaded` is left with what this store held before.
    void TakeLoaded(TIdStore& loaded);

    void SetObserver(StoreObserver* observer) { FObserver = observer; }

    // The base of a later merge, kept as a journal rather than a copy: from KeepBase on, the
    // store remembers the original of each record the first time it is handed out for change
    // (RecordAt, ReplaceHandle), the nodes that Insert adds, and the original of each record
    // that Remove takes away. Its memory is that of what changed, not of every record.
    // KeepBase starts the journal again; AllDataClear and a load end it, and without a
    // journal the base is the records as they stand.
    void KeepBase();
    // An explicit base (as after a merge, where the records loaded are the merge result but
    // the base is the file merged in); no journal is kept while it stands.
    void KeepBase(std::vector<TIdRecord> base);
    // The base, in IDlist order: the records of the store as they were at KeepBase.
    std::vector<TIdRecord> BaseRecords() const;

    // The journal as it stands, for a reader of the changes alone (the recovery file): the
    // originals of the records handed out for change, the nodes added and the originals
    // removed since KeepBase. Kept is false when no journal is kept; Explicit points at the
    // explicit base while one stands (the journal is then empty).
    struct Journal {
        bool Kept = false;
        const std::unordered_map<const TIdNode*, TIdRecord>* Changed = nullptr;
        const std::unordered_set<const TIdNode*>* Added = nullptr;
        const std::vector<TIdRecord>* Removed = nullptr;
        const std::vector<TIdRecord>* Explicit = nullptr;
    };
    Journal BaseJournal() const {
        return {FBaseKept, &FBaseChanged, &FBaseAdded, &FBaseRemoved,
                FExplicitBase ? &FBaseCopy : nullptr};
    }
    // Counts every change of the records: each insertion, removal, handle replaced, record
    // handed out for change (RecordAt), load and clearing. Equal counts mean nothing changed.
    std::uint64_t ChangeCount() const { return FChangeCount; }
    // Called at each change that ChangeCount counts (before the change is complete), so that
    // a keeper of unsaved work needs no clock of its own; null for none.
    void SetOnChange(std::function<void()> onChange) { FOnChange = std::move(onChange); }

    // The folded IDs of IDlist as keys, in list order: the ID's bytes with case folded,
    // packed big-endian into 8 bytes and padded with zeros. Keys never decrease along the
    // list, so a binary search over them finds IDs without touching the records. A stored
    // record's ID never changes in place (only Insert and Remove change IDs).
    const std::vector<std::uint64_t>& IdKeys() const { return FIdKeys; }
    static std::uint64_t IdKey(BytesView id);

    // Sorted position where an entry would go in each list (after equal entries).
    int IdInsertPos(BytesView id) const;
    int HandleInsertPos(BytesView handle) const;

private:
    TIdNode* NewNode();
    void FreeNode(TIdNode* node);
    void SortLoadedIds();
    void SortLoadedHandles() const;
    const TIdNode* PendingHandleAt(int i) const;
    void RememberBase(const TIdNode* node) const {
        if (FBaseKept && !FBaseAdded.count(node) && !FBaseChanged.count(node))
            FBaseChanged.emplace(node, node->Rec.FRec);
    }
    void ClearBase();

    std::unique_ptr<class NodePool> FPool;
    std::vector<TIdNode*> FIdList; // owns the nodes (through FPool)
    // The same nodes, by handle; in the file's order while FHandleOrderPending.
    mutable std::vector<TIdNode*> FHandleCombo;
    mutable bool FHandleOrderPending = false;
    mutable const TIdNode* FKnownHandleNode = nullptr; // placed by HandleIndexOf meanwhile
    std::vector<std::uint64_t> FIdKeys;                // IdKey of each IDlist entry
    StoreObserver* FObserver = nullptr;
    bool FLoading = false;
    TIdNode* FRun = nullptr; // the nodes ReserveLoaded handed out, until CommitLoaded
    std::size_t FRunSize = 0;
    std::size_t FRunBase = 0; // the run's first place in both lists
    // The handles' first 12 folded bytes and places, made by KeyLoaded for the handle order
    // of a load into an empty store; in HandleCombo's order while it is to be built.
    struct HandlePrefix {
        std::uint64_t Word;
        std::uint32_t Next;
        std::uint32_t Index;
    };
    mutable std::vector<HandlePrefix> FHandlePrefixes;

    // The journal of the base (see KeepBase).
    bool FBaseKept = false;
    mutable std::unordered_map<const TIdNode*, TIdRecord> FBaseChanged; // originals
    std::unordered_set<const TIdNode*> FBaseAdded;                      // not in the base
    std::vector<TIdRecord> FBaseRemoved;                                // in removal order
    bool FExplicitBase = false;
    std::vector<TIdRecord> FBaseCopy; // the explicit base
    mutable std::uint64_t FChangeCount = 0;
    std::function<void()> FOnChange;
    void CountChange() const {
        ++FChangeCount;
        if (FOnChange)
            FOnChange();
    }
};

} // namespace quorix
