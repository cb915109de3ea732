#include "core/store/NodePool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace quorix {
namespace {
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kFirstBlockNodes = 512; // a small file stays small
constexpr std::size_t kMaxBlockNodes = 16384; // about 11 MB

// Maps `bytes` of zeroed memory, asking for huge pages on big blocks: a load touches every
// byte at once, and huge pages cut the page faults by a factor of 512.
void* MapBlock(std::size_t bytes) {
    if (bytes < kHugePage)
        return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Over-map to align the block to a huge page, then trim the ends.
    const std::size_t span = bytes + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return raw;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    if (aligned > base)
        ::munmap(raw, aligned - base);
    const std::uintptr_t end = base + span;
    if (end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

thread_local bool tPrefaultOff = false; // see NoPrefaultHere
} // namespace

NoPrefaultHere::NoPrefaultHere() : FWas(tPrefaultOff) {
    tPrefaultOff = true;
}
NoPrefaultHere::~NoPrefaultHere() {
    tPrefaultOff = FWas;
}

void Prefault(void* p, std::size_t bytes) {
    if (tPrefaultOff)
        return;
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (end > begin + 4 * kPage) // not worth a call for a few pages
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

void NodePool::AddBlock(std::size_t nodes) {
    if (FBlocks.size() == FBlocks.capacity())
        FBlocks.reserve(FBlocks.capacity() * 2 + 4);
    const std::size_t bytes = nodes * sizeof(TIdNode);
    void* mem = MapBlock(bytes);
    if (mem == MAP_FAILED)
        throw std::bad_alloc();
    FBlocks.push_back({mem, bytes});
    FBlockNodes = nodes;
    FNext = static_cast<TIdNode*>(mem);
    FEnd = FNext + nodes;
}

TIdNode* NodePool::New() {
    if (!FFree.empty()) {
        TIdNode* n = FFree.back();
        FFree.pop_back();
        return new (n) TIdNode();
    }
    if (FNext == FEnd) {
        // Blocks double in size up to a limit, so small files stay small.
        AddBlock(std::clamp(FBlockNodes * 2, kFirstBlockNodes, kMaxBlockNodes));
    }
    // Fresh anonymous pages are already zero: only the indexes need setting.
    TIdNode* n = FNext++;
    n->IdIndex = -1;
    n->HandleIndex = -1;
    return n;
}

TIdNode* NodePool::NewRun(std::size_t n) {
    if (n == 0)
        return FNext;
    if (static_cast<std::size_t>(FEnd - FNext) < n) {
        // A block of its own, prefaulted in one go: the reader is about to write every byte.
        // The rest of the current block stays unused.
        AddBlock(n);
        Prefault(FNext, n * sizeof(TIdNode));
    }
    TIdNode* first = FNext;
    FNext += n;
    return first;
}

void NodePool::ReturnRunTail(TIdNode* from, std::size_t n) {
    if (n == 0 || from + n != FNext)
        return;
    std::memset(static_cast<void*>(from), 0, sizeof(TIdNode));
    FNext = from;
}

void NodePool::Free(TIdNode* node) try {
    node->~TIdNode();
    FFree.push_back(node); // a failure to grow the free list only leaves the node unused
} catch (const std::bad_alloc&) {
}

void NodePool::Clear() {
    for (const Block& b : FBlocks)
        ::munmap(b.Memory, b.Bytes);
    FBlocks.clear();
    FFree.clear();
    FNext = FEnd = nullptr;
    FBlockNodes = 0;
}

} // namespace quorix
