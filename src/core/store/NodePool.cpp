#include "core/store/NodePool.h"

#include <algorithm>
#include <cstdint>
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
} // namespace

TIdNode* NodePool::New() {
    if (!FFree.empty()) {
        TIdNode* n = FFree.back();
        FFree.pop_back();
        return new (n) TIdNode();
    }
    if (FNext == FEnd) {
        if (FBlocks.size() == FBlocks.capacity())
            FBlocks.reserve(FBlocks.capacity() * 2 + 4);
        // Blocks double in size up to a limit, so small files stay small.
        FBlockNodes =
            FBlockNodes == 0 ? kFirstBlockNodes : std::min(FBlockNodes * 2, kMaxBlockNodes);
        const std::size_t bytes = FBlockNodes * sizeof(TIdNode);
        void* mem = MapBlock(bytes);
        if (mem == MAP_FAILED)
            throw std::bad_alloc();
        FBlocks.push_back({mem, bytes});
        FNext = static_cast<TIdNode*>(mem);
        FEnd = FNext + FBlockNodes;
    }
    // Fresh anonymous pages are already zero: only the indexes need setting.
    TIdNode* n = FNext++;
    n->IdIndex = -1;
    n->HandleIndex = -1;
    return n;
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
