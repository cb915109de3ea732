#include "core/store/IdStore.h"

#include "core/store/NodePool.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quorix {
namespace {

// A folded sort key of at most 24 bytes (the widest listed text, a handle).
struct SortKey {
    char Text[24];
    std::uint8_t Len;
    std::uint32_t Index; // position in the unsorted order, for stability
};

SortKey MakeKey(BytesView text, std::uint32_t index) {
    SortKey k{};
    const Bytes folded = FoldCase(CutToCapacity(text, sizeof k.Text));
    std::memcpy(k.Text, folded.data(), folded.size());
    k.Len = static_cast<std::uint8_t>(folded.size());
    k.Index = index;
    return k;
}

bool KeyLess(const SortKey& a, const SortKey& b) {
    const int c = std::memcmp(a.Text, b.Text, std::min(a.Len, b.Len));
    if (c != 0)
        return c < 0;
    if (a.Len != b.Len)
        return a.Len < b.Len;
    return a.Index < b.Index;
}

// Sorts `nodes` by the folded text that `textOf` gives, keeping equal entries in their order.
template <class TextOf> void StableSortNodes(std::vector<TIdNode*>& nodes, TextOf textOf) {
    bool sorted = true;
    for (std::size_t i = 1; i < nodes.size() && sorted; ++i)
        sorted = CompareFolded(textOf(nodes[i - 1]), textOf(nodes[i])) <= 0;
    if (sorted)
        return;
    try {
        std::vector<SortKey> keys;
        keys.reserve(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i)
            keys.push_back(MakeKey(textOf(nodes[i]), static_cast<std::uint32_t>(i)));
        std::sort(keys.begin(), keys.end(), KeyLess);
        std::vector<TIdNode*> out;
        out.reserve(nodes.size());
        for (const auto& k : keys)
            out.push_back(nodes[k.Index]);
        nodes.swap(out);
    } catch (const std::bad_alloc&) {
        // Short of memory: the slower sort that needs none of its own.
        std::stable_sort(nodes.begin(), nodes.end(), [&](const TIdNode* a, const TIdNode* b) {
            return CompareFolded(textOf(a), textOf(b)) < 0;
        });
    }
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
    const Bytes folded = FoldCase(CutToCapacity(id, 8));
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i)
        key = (key << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
    return key;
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
    auto it = std::upper_bound(
        FHandleCombo.begin(), FHandleCombo.end(), handle,
        [](BytesView v, const TIdNode* n) { return CompareFolded(v, HandleText(n)) < 0; });
    return static_cast<int>(it - FHandleCombo.begin());
}

int TIdStore::Insert(const TIdRecord& rec) {
    const int idPos = IdInsertPos(rec.ID());
    const int handlePos = HandleInsertPos(rec.Handle());
    Reserve1(FIdList);
    Reserve1(FHandleCombo);
    if (FIdKeys.size() == FIdKeys.capacity())
        FIdKeys.reserve(FIdKeys.capacity() < 16 ? 16 : FIdKeys.capacity() * 2);
    TIdNode* raw = NewNode();
    raw->Rec = rec;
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
    TIdNode* node = FIdList[static_cast<std::size_t>(idPos)];
    const int handlePos = node->HandleIndex;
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

void TIdStore::ReplaceHandle(TIdNode* node, BytesView handle) {
    node->Rec.Set(Field::Handle, handle);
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

void TIdStore::SearchListIndexSet() {
    const std::size_t n = FIdList.size();
    for (std::size_t i = 0; i < n; ++i)
        FIdList[i]->IdIndex = static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < FHandleCombo.size(); ++i)
        FHandleCombo[i]->HandleIndex = static_cast<std::int32_t>(i);
}

void TIdStore::AllDataClear() {
    if (FObserver && !FLoading)
        FObserver->BeforeReset();
    FIdList.clear();
    FHandleCombo.clear();
    FIdKeys.clear();
    FPool->Clear();
    if (FObserver && !FLoading)
        FObserver->AfterReset();
}

void TIdStore::BeginLoad() {
    if (FObserver)
        FObserver->BeforeReset();
    FLoading = true;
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
    return node->Rec;
}

void TIdStore::FinishLoad() {
    StableSortNodes(FIdList, IdText);
    StableSortNodes(FHandleCombo, HandleText);
    // AppendLoadedRecord made room for every key.
    FIdKeys.resize(FIdList.size());
    for (std::size_t i = 0; i < FIdList.size(); ++i)
        FIdKeys[i] = IdKey(IdText(FIdList[i]));
    SearchListIndexSet();
    FLoading = false;
    if (FObserver)
        FObserver->AfterReset();
}

} // namespace quorix
