#include "core/store/IdStore.h"

#include "core/store/NodePool.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstring>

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
    TIdNode* raw = NewNode();
    raw->Rec = rec;
    if (FObserver)
        FObserver->BeforeInsert(idPos, handlePos);
    FIdList.insert(FIdList.begin() + idPos, raw);
    FHandleCombo.insert(FHandleCombo.begin() + handlePos, raw);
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
    auto it =
        std::lower_bound(FIdList.begin(), FIdList.end(), id, [](const TIdNode* n, BytesView v) {
            return CompareFolded(IdText(n), v) < 0;
        });
    if (it != FIdList.end() && EqualFolded(IdText(*it), id))
        return static_cast<int>(it - FIdList.begin());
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
    TIdNode* node = NewNode();
    FIdList.push_back(node);
    FHandleCombo.push_back(node);
    return node->Rec;
}

void TIdStore::FinishLoad() {
    StableSortNodes(FIdList, IdText);
    StableSortNodes(FHandleCombo, HandleText);
    SearchListIndexSet();
    FLoading = false;
    if (FObserver)
        FObserver->AfterReset();
}

} // namespace quorix
