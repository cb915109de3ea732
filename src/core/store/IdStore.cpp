#include "core/store/IdStore.h"

#include "core/store/NodePool.h"
#include "core/store/RadixSort.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace quorix {
namespace {

// 8 bytes as one big-endian number, so that numbers order as the bytes do.
std::uint64_t BigEndianWord(const unsigned char* p) {
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i)
        w = (w << 8) | p[i];
    return w;
}

// The sort keys of loading: the folded text packed into big-endian words (zero-padded),
// then its length, then the entry's place before sorting. Comparing them in that order
// gives exactly the folded comparison (a shorter prefix first) and keeps equal entries in
// their order, so a plain sort is a stable one.
struct IdSortKey {
    std::uint64_t Key;
    std::uint32_t Len;
    std::uint32_t Index;
    bool operator<(const IdSortKey& o) const {
        if (Key != o.Key)
            return Key < o.Key;
        if (Len != o.Len)
            return Len < o.Len;
        return Index < o.Index;
    }
};

struct HandleSortKey {
    std::uint64_t Words[3]; // a handle holds at most 24 bytes
    std::uint32_t Len;
    std::uint32_t Index;
    bool operator<(const HandleSortKey& o) const {
        for (int i = 0; i < 3; ++i)
            if (Words[i] != o.Words[i])
                return Words[i] < o.Words[i];
        if (Len != o.Len)
            return Len < o.Len;
        return Index < o.Index;
    }
};

HandleSortKey MakeHandleKey(BytesView handle, std::uint32_t index) {
    handle = CutToCapacity(handle, 24);
    unsigned char folded[24] = {};
    FoldCaseInto(handle, reinterpret_cast<char*>(folded));
    return {{BigEndianWord(folded), BigEndianWord(folded + 8), BigEndianWord(folded + 16)},
            static_cast<std::uint32_t>(handle.size()),
            index};
}

// Puts `nodes` into the order of `keys` (sorted; each key's Index is its entry's place in
// `nodes`).
template <class Key> void Reorder(std::vector<TIdNode*>& nodes, const std::vector<Key>& keys) {
    std::vector<TIdNode*> sorted;
    sorted.reserve(keys.size());
    Prefault(sorted.data(), keys.size() * sizeof(TIdNode*));
    for (const Key& k : keys)
        sorted.push_back(nodes[k.Index]);
    nodes.swap(sorted);
}

// Makes room for one more entry, growing geometrically, so that a failure to allocate
// happens before anything changes.
void Reserve1(std::vector<TIdNode*>& v) {
    if (v.size() == v.capacity())
        v.reserve(v.capacity() < 16 ? 16 : v.capacity() * 2);
}

BytesView IdText(const TIdNode* n) {
    return n->Rec.ID();
}
BytesView HandleText(const TIdNode* n) {
    return n->Rec.Handle();
}

} // namespace

TIdStore::TIdStore() : FPool(std::make_unique<NodePool>()) {}

std::uint64_t TIdStore::IdKey(BytesView id) {
    unsigned char folded[8] = {};
    FoldCaseInto(CutToCapacity(id, 8), reinterpret_cast<char*>(folded));
    return BigEndianWord(folded);
}

TIdStore::~TIdStore() = default;

TIdNode* TIdStore::NewNode() {
    return FPool->New();
}
void TIdStore::FreeNode(TIdNode* node) {
    FPool->Free(node);
}

int TIdStore::IdInsertPos(BytesView id) const {
    auto it =
        std::upper_bound(FIdList.begin(), FIdList.end(), id, [](BytesView v, const TIdNode* n) {
            return CompareFolded(v, IdText(n)) < 0;
        });
    return static_cast<int>(it - FIdList.begin());
}

int TIdStore::HandleInsertPos(BytesView handle) const {
    BuildHandleOrder();
    auto it = std::upper_bound(
        FHandleCombo.begin(), FHandleCombo.end(), handle,
        [](BytesView v, const TIdNode* n) { return CompareFolded(v, HandleText(n)) < 0; });
    return static_cast<int>(it - FHandleCombo.begin());
}

int TIdStore::Insert(const TIdRecord& rec) {
    BuildHandleOrder();
    const int idPos = IdInsertPos(rec.ID());
    const int handlePos = HandleInsertPos(rec.Handle());
    Reserve1(FIdList);
    Reserve1(FHandleCombo);
    if (FIdKeys.size() == FIdKeys.capacity())
        FIdKeys.reserve(FIdKeys.capacity() < 16 ? 16 : FIdKeys.capacity() * 2);
    if (FBaseKept)
        FBaseAdded.reserve(FBaseAdded.size() + 1); // may throw before anything changes
    TIdNode* raw = NewNode();
    raw->Rec.FRec = rec;
    CountChange();
    if (FBaseKept)
        FBaseAdded.insert(raw);
    if (FObserver)
        FObserver->BeforeInsert(idPos, handlePos);
    FIdList.insert(FIdList.begin() + idPos, raw);
    FHandleCombo.insert(FHandleCombo.begin() + handlePos, raw);
    FIdKeys.insert(FIdKeys.begin() + idPos, IdKey(rec.ID()));
    SearchListIndexSet();
    if (FObserver)
        FObserver->AfterInsert();
    return idPos;
}

void TIdStore::Remove(int idPos) {
    if (idPos < 0 || idPos >= Count())
        return;
    BuildHandleOrder();
    TIdNode* node = FIdList[static_cast<std::size_t>(idPos)];
    const int handlePos = node->HandleIndex;
    CountChange();
    if (FBaseKept) {
        // A node added since KeepBase is not in the base; a changed one gives its original.
        if (!FBaseAdded.erase(node)) {
            auto it = FBaseChanged.find(node);
            if (it != FBaseChanged.end()) {
                FBaseRemoved.push_back(std::move(it->second));
                FBaseChanged.erase(it);
            } else {
                FBaseRemoved.push_back(node->Rec.FRec);
            }
        }
    }
    if (FObserver)
        FObserver->BeforeRemove(idPos, handlePos);
    FHandleCombo.erase(FHandleCombo.begin() + handlePos);
    FIdList.erase(FIdList.begin() + idPos);
    FIdKeys.erase(FIdKeys.begin() + idPos);
    FreeNode(node);
    SearchListIndexSet();
    if (FObserver)
        FObserver->AfterRemove();
}

void TIdStore::ReplaceHandle(const TIdNode* node, BytesView handle) {
    // The entry keeps the place it has in the order as it stands.
    BuildHandleOrder();
    CountChange();
    RememberBase(node);
    // The node is one of this store's own, so its record may be changed here.
    const_cast<TIdNode*>(node)->Rec.SetHandle(handle);
    if (FObserver)
        FObserver->HandleChanged(node->HandleIndex);
}

int TIdStore::FindID(BytesView id) const {
    if (id.size() > 8)
        return -1; // a stored ID holds at most 8 bytes
    const std::uint64_t key = IdKey(id);
    auto it = std::lower_bound(FIdKeys.begin(), FIdKeys.end(), key);
    // Keys equal to this one belong to IDs equal to it or differing only by trailing zeros.
    for (; it != FIdKeys.end() && *it == key; ++it) {
        const int pos = static_cast<int>(it - FIdKeys.begin());
        if (EqualFolded(IdText(FIdList[static_cast<std::size_t>(pos)]), id))
            return pos;
    }
    return -1;
}

void TIdStore::BuildHandleOrder() const {
    if (!FHandleOrderPending)
        return;
    SortLoadedHandles();
    for (std::size_t i = 0; i < FHandleCombo.size(); ++i)
        FHandleCombo[i]->HandleIndex = static_cast<std::int32_t>(i);
    FHandleOrderPending = false;
    FKnownHandleNode = nullptr;
}

const TIdNode* TIdStore::PendingHandleAt(int i) const {
    if (FKnownHandleNode && i == FKnownHandleNode->HandleIndex)
        return FKnownHandleNode;
    if (i != 0) {
        BuildHandleOrder();
        return FHandleCombo[static_cast<std::size_t>(i)];
    }
    // The first entry: the smallest handle, the first in the file among equal ones.
    const TIdNode* first = FHandleCombo.front();
    HandleSortKey best = MakeHandleKey(first->Rec.Handle(), 0);
    for (const TIdNode* n : FHandleCombo) {
        const HandleSortKey k = MakeHandleKey(n->Rec.Handle(), 0);
        if (k < best) { // Index 0 in both: equal keys keep the earlier node
            best = k;
            first = n;
        }
    }
    const_cast<TIdNode*>(first)->HandleIndex = 0;
    FKnownHandleNode = first;
    return first;
}

int TIdStore::HandleIndexOf(const TIdNode* node) const {
    if (!FHandleOrderPending || node == FKnownHandleNode)
        return node->HandleIndex;
    // In the order a build would give (by folded handle, equal handles in the file's order,
    // which is the order of FHandleCombo meanwhile): the entries before the node are those
    // with a smaller key, and those with an equal key that come earlier in the file.
    const HandleSortKey mine = MakeHandleKey(node->Rec.Handle(), 0);
    auto less = [](const HandleSortKey& a, const HandleSortKey& b) {
        for (int i = 0; i < 3; ++i)
            if (a.Words[i] != b.Words[i])
                return a.Words[i] < b.Words[i];
        return a.Len < b.Len;
    };
    int before = 0;
    bool seen = false;
    for (const TIdNode* n : FHandleCombo) {
        if (n == node) {
            seen = true;
            continue;
        }
        const HandleSortKey k = MakeHandleKey(n->Rec.Handle(), 0);
        if (less(k, mine) || (!seen && !less(mine, k)))
            ++before;
    }
    // Only the one node whose place is known may be handed out before the build.
    const_cast<TIdNode*>(node)->HandleIndex = before;
    FKnownHandleNode = node;
    return before;
}

void TIdStore::SearchListIndexSet() {
    if (FHandleOrderPending) {
        BuildHandleOrder(); // which numbers the handle positions
        for (std::size_t i = 0; i < FIdList.size(); ++i)
            FIdList[i]->IdIndex = static_cast<std::int32_t>(i);
        return;
    }
    const std::size_t n = FIdList.size();
    for (std::size_t i = 0; i < n; ++i)
        FIdList[i]->IdIndex = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < FHandleCombo.size(); ++i)
        FHandleCombo[i]->HandleIndex = static_cast<std::int32_t>(i);
}

void TIdStore::AllDataClear() {
    if (FObserver && !FLoading)
        FObserver->BeforeReset();
    ClearBase();
    FHandleOrderPending = false;
    FKnownHandleNode = nullptr;
    FIdList.clear();
    FHandleCombo.clear();
    FIdKeys.clear();
    FHandlePrefixes.clear();
    FPool->Clear();
    if (FObserver && !FLoading)
        FObserver->AfterReset();
}

void TIdStore::BeginLoad() {
    if (FObserver)
        FObserver->BeforeReset();
    // Whatever was loaded before gets its order now, so that the new records can join it.
    BuildHandleOrder();
    FHandlePrefixes.clear();
    ClearBase();
    FLoading = true;
}

void TIdStore::ClearBase() {
    CountChange(); // every load, clearing and new base passes here
    FBaseKept = false;
    FBaseChanged.clear();
    FBaseAdded.clear();
    FBaseRemoved.clear();
    FBaseRemoved.shrink_to_fit();
    FExplicitBase = false;
    FBaseCopy.clear();
    FBaseCopy.shrink_to_fit();
}

void TIdStore::KeepBase() {
    ClearBase();
    FBaseKept = true;
}

void TIdStore::KeepBase(std::vector<TIdRecord> base) {
    ClearBase();
    FExplicitBase = true;
    FBaseCopy = std::move(base);
}

std::vector<TIdRecord> TIdStore::BaseRecords() const {
    if (FExplicitBase)
        return FBaseCopy;
    // The removed originals in ID order, as the store orders IDs (folded, stable).
    std::vector<const TIdRecord*> removed;
    removed.reserve(FBaseRemoved.size());
    for (const TIdRecord& r : FBaseRemoved)
        removed.push_back(&r);
    std::stable_sort(removed.begin(), removed.end(), [](const TIdRecord* a, const TIdRecord* b) {
        return CompareFolded(a->ID(), b->ID()) < 0;
    });
    std::vector<TIdRecord> out;
    out.reserve(FIdList.size() - FBaseAdded.size() + removed.size());
    std::size_t r = 0;
    for (const TIdNode* node : FIdList) {
        if (FBaseAdded.count(node))
            continue;
        // A removed record goes before the first base record whose ID is greater, so after
        // those with an equal ID: where it stood among them is not remembered.
        while (r < removed.size() && CompareFolded(removed[r]->ID(), node->Rec.ID()) < 0)
            out.push_back(*removed[r++]);
        auto it = FBaseChanged.find(node);
        out.push_back(it != FBaseChanged.end() ? it->second : node->Rec.FRec);
    }
    while (r < removed.size())
        out.push_back(*removed[r++]);
    return out;
}

void TIdStore::AppendLoaded(const TIdRecord& rec) {
    AppendLoadedRecord() = rec;
}

TIdRecord& TIdStore::AppendLoadedRecord() {
    Reserve1(FIdList);
    Reserve1(FHandleCombo);
    if (FIdKeys.capacity() < FIdList.capacity())
        FIdKeys.reserve(FIdList.capacity());
    TIdNode* node = NewNode();
    FIdList.push_back(node);
    FHandleCombo.push_back(node);
    return node->Rec.FRec;
}

TIdStore::LoadRun TIdStore::ReserveLoaded(std::size_t n) {
    const std::size_t want = FIdList.size() + n;
    FIdList.reserve(want);
    FHandleCombo.reserve(want);
    FIdKeys.reserve(want);
    Prefault(FIdList.data() + FIdList.size(), n * sizeof(TIdNode*));
    Prefault(FHandleCombo.data() + FHandleCombo.size(), n * sizeof(TIdNode*));
    Prefault(FIdKeys.data() + FIdKeys.size(), n * sizeof(std::uint64_t));
    FRun = FPool->NewRun(n);
    FRunSize = n;
    FRunBase = FIdList.size();
    FHandlePrefixes.clear();
    if (FRunBase == 0) {
        try {
            FHandlePrefixes.reserve(n);
        } catch (const std::bad_alloc&) {
            // The handle order makes its keys itself.
        }
    }
    return {n != 0 ? FRun->Rec.FRec.Bytes.data() : nullptr, sizeof(TIdNode)};
}

void TIdStore::KeyLoaded(std::size_t from, std::size_t count) {
    if (!FRun || from > FRunSize)
        return;
    count = std::min(count, FRunSize - from);
    // Only in order, after the keys of every entry before (ReserveLoaded made the room).
    if (FIdKeys.size() != FRunBase + from || FIdKeys.capacity() < FRunBase + from + count)
        return;
    const bool handles = FRunBase == 0 && FHandlePrefixes.size() == from &&
                         FHandlePrefixes.capacity() >= from + count;
    for (std::size_t i = from; i < from + count; ++i) {
        const TIdNode* node = FRun + i;
        FIdKeys.push_back(IdKey(node->Rec.ID()));
        if (handles) {
            const HandleSortKey k = MakeHandleKey(node->Rec.Handle(), 0);
            FHandlePrefixes.push_back({k.Words[0], static_cast<std::uint32_t>(k.Words[1] >> 32),
                                       static_cast<std::uint32_t>(i)});
        }
    }
}

void TIdStore::CommitLoaded(std::size_t used) {
    used = std::min(used, FRunSize);
    // ReserveLoaded made room in both lists.
    for (std::size_t i = 0; i < used; ++i) {
        FIdList.push_back(FRun + i);
        FHandleCombo.push_back(FRun + i);
    }
    FPool->ReturnRunTail(FRun + used, FRunSize - used);
    FRun = nullptr;
    FRunSize = 0;
}

void TIdStore::SortLoadedIds() {
    const std::size_t n = FIdList.size();
    // Entries before FIdKeys' end have their keys (those loaded before, and those KeyLoaded
    // made); the room for every key was made with the room for its entry.
    const std::size_t keyed = std::min(FIdKeys.size(), n);
    FIdKeys.resize(n);
    for (std::size_t i = keyed; i < n; ++i)
        FIdKeys[i] = IdKey(IdText(FIdList[i]));
    bool sorted = true;
    for (std::size_t i = 1; i < n && sorted; ++i)
        if (FIdKeys[i] < FIdKeys[i - 1] ||
            (FIdKeys[i] == FIdKeys[i - 1] &&
             IdText(FIdList[i]).size() < IdText(FIdList[i - 1]).size()))
            sorted = false;
    if (sorted)
        return; // a saved file lists its records by ID
    try {
        std::vector<IdSortKey> keys;
        keys.reserve(n);
        Prefault(keys.data(), n * sizeof(IdSortKey));
        for (std::size_t i = 0; i < n; ++i)
            keys.push_back({FIdKeys[i], 0, static_cast<std::uint32_t>(i)});
        // By key; the keys are made in list order, so equal ones keep it.
        RadixSortStable(keys, 8, [](const IdSortKey& k, int b) {
            return static_cast<std::uint32_t>(k.Key >> (8 * b));
        });
        // Equal keys (IDs equal with case ignored, or differing in trailing zero bytes): the
        // shorter first, as the folded comparison has it, else in list order.
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && keys[j].Key == keys[i].Key)
                ++j;
            if (j - i > 1) {
                for (std::size_t m = i; m < j; ++m)
                    keys[m].Len = static_cast<std::uint32_t>(IdText(FIdList[keys[m].Index]).size());
                std::stable_sort(
                    keys.begin() + static_cast<std::ptrdiff_t>(i),
                    keys.begin() + static_cast<std::ptrdiff_t>(j),
                    [](const IdSortKey& a, const IdSortKey& b) { return a.Len < b.Len; });
            }
            i = j;
        }
        for (std::size_t i = 0; i < n; ++i)
            FIdKeys[i] = keys[i].Key;
        Reorder(FIdList, keys);
    } catch (const std::bad_alloc&) {
        // Short of memory: the slower sort that needs none of its own.
        std::stable_sort(FIdList.begin(), FIdList.end(), [](const TIdNode* a, const TIdNode* b) {
            return CompareFolded(IdText(a), IdText(b)) < 0;
        });
        for (std::size_t i = 0; i < n; ++i)
            FIdKeys[i] = IdKey(IdText(FIdList[i]));
    }
}

void TIdStore::SortLoadedHandles() const {
    const std::size_t n = FHandleCombo.size();
    // Sorted by a 16-byte key (the first 12 folded bytes and the entry's place), so that the
    // sort itself reads no record; runs of entries whose first 12 bytes are equal are then
    // ordered by their whole keys, and the list is put into the order found in place. The
    // sort's own memory is 32 bytes an entry (the keys and the radix sort's second copy of
    // them, plus a run's whole keys), against the 651 of each record.
    using PrefixKey = HandlePrefix;
    // The full comparison of two entries' handles, for entries whose first 12 bytes agree.
    const auto wholeLess = [this](std::size_t a, std::size_t b) {
        const HandleSortKey ka = MakeHandleKey(HandleText(FHandleCombo[a]), 0);
        const HandleSortKey kb = MakeHandleKey(HandleText(FHandleCombo[b]), 0);
        return ka < kb; // Index 0 in both: equal handles compare equal
    };
    try {
        // The keys KeyLoaded made while reading, if any; the rest are made here.
        std::vector<PrefixKey> keys;
        // (Made for this list in this order: entry i's key has place i.)
        if (FHandlePrefixes.size() <= n &&
            (FHandlePrefixes.empty() || FHandlePrefixes.back().Index == FHandlePrefixes.size() - 1))
            keys.swap(FHandlePrefixes);
        FHandlePrefixes.clear();
        FHandlePrefixes.shrink_to_fit();
        const std::size_t made = keys.size();
        keys.reserve(n);
        Prefault(keys.data() + made, (n - made) * sizeof(PrefixKey));
        for (std::size_t i = made; i < n; ++i) {
            const HandleSortKey k = MakeHandleKey(HandleText(FHandleCombo[i]), 0);
            keys.push_back({k.Words[0], static_cast<std::uint32_t>(k.Words[1] >> 32),
                            static_cast<std::uint32_t>(i)});
        }
        bool sorted = true;
        for (std::size_t i = 1; i < n && sorted; ++i) {
            const PrefixKey& a = keys[i - 1];
            const PrefixKey& b = keys[i];
            if (b.Word != a.Word || b.Next != a.Next)
                sorted = b.Word > a.Word || (b.Word == a.Word && b.Next > a.Next);
            else
                sorted = !wholeLess(i, i - 1);
        }
        if (sorted)
            return;
        // By the 12 bytes; the keys are made in list order, so equal ones keep it.
        RadixSortStable(keys, 12, [](const PrefixKey& k, int b) {
            return b < 4 ? k.Next >> (8 * b) : static_cast<std::uint32_t>(k.Word >> (8 * (b - 4)));
        });
        std::vector<HandleSortKey> whole; // one run's keys, read while the list is unchanged
        for (std::size_t i = 0; i < n;) {
            std::size_t j = i + 1;
            while (j < n && keys[j].Word == keys[i].Word && keys[j].Next == keys[i].Next)
                ++j;
            if (j - i > 1) {
                whole.clear();
                for (std::size_t m = i; m < j; ++m)
                    whole.push_back(
                        MakeHandleKey(HandleText(FHandleCombo[keys[m].Index]), keys[m].Index));
                std::sort(whole.begin(), whole.end());
                for (std::size_t m = i; m < j; ++m)
                    keys[m].Index = whole[m - i].Index;
            }
            i = j;
        }
        // Entry i becomes the entry at keys[i].Index, one cycle of that permutation at a
        // time; a key whose entry is in place is marked done.
        constexpr std::uint32_t kPlaced = UINT32_MAX;
        for (std::size_t i = 0; i < n; ++i) {
            if (keys[i].Index == kPlaced)
                continue;
            TIdNode* const first = FHandleCombo[i];
            std::size_t j = i;
            for (;;) {
                const std::size_t from = keys[j].Index;
                keys[j].Index = kPlaced;
                if (from == i) {
                    FHandleCombo[j] = first;
                    break;
                }
                FHandleCombo[j] = FHandleCombo[from];
                j = from;
            }
        }
    } catch (const std::bad_alloc&) {
        // Nothing was moved yet: the list is still in the file's order.
        std::stable_sort(FHandleCombo.begin(), FHandleCombo.end(),
                         [](const TIdNode* a, const TIdNode* b) {
                             return CompareFolded(HandleText(a), HandleText(b)) < 0;
                         });
    }
}

void TIdStore::TakeLoaded(TIdStore& loaded) {
    if (&loaded == this)
        return;
    if (FObserver)
        FObserver->BeforeReset();
    ClearBase();
    loaded.ClearBase();
    std::swap(FPool, loaded.FPool);
    std::swap(FIdList, loaded.FIdList);
    std::swap(FHandleCombo, loaded.FHandleCombo);
    std::swap(FHandleOrderPending, loaded.FHandleOrderPending);
    std::swap(FKnownHandleNode, loaded.FKnownHandleNode);
    std::swap(FIdKeys, loaded.FIdKeys);
    std::swap(FHandlePrefixes, loaded.FHandlePrefixes);
    if (FObserver)
        FObserver->AfterReset();
}

void TIdStore::FinishLoad() {
    SortLoadedIds();
    const std::size_t n = FIdList.size();
    for (std::size_t i = 0; i < n; ++i)
        FIdList[i]->IdIndex = static_cast<std::int32_t>(i);
    // The handles are sorted when first needed.
    FHandleOrderPending = n > 1;
    if (!FHandleOrderPending)
        FHandlePrefixes.clear();
    FKnownHandleNode = nullptr;
    if (n == 1)
        FHandleCombo[0]->HandleIndex = 0;
    FLoading = false;
    if (FObserver)
        FObserver->AfterReset();
}

} // namespace quorix
