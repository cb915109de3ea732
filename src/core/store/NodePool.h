#pragma once
// Storage for the store's nodes: large blocks of nodes, so that loading tens of thousands of
// records costs a few allocations instead of one each. A freed node is kept for reuse; the
// blocks go back to the system when the pool is cleared or destroyed.
#include "core/store/IdStore.h"

#include <cstddef>
#include <vector>

namespace quorix {

// Maps in the pages wholly inside [p, p + bytes) with one system call, where a first touch
// would take one page fault each; memory that is about to be written anyway.
void Prefault(void* p, std::size_t bytes);

// While one lives, Prefault does nothing on the thread that made it: the pages are then mapped
// in as they are first written. One populate call holds the process's memory-map lock over its
// whole range; a low-priority thread must not, as every other thread that maps memory (a
// library loaded, a large allocation) would wait for it.
class NoPrefaultHere {
public:
    NoPrefaultHere();
    ~NoPrefaultHere();
    NoPrefaultHere(const NoPrefaultHere&) = delete;
    NoPrefaultHere& operator=(const NoPrefaultHere&) = delete;

private:
    bool FWas;
};

class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() { Clear(); }

    // A fresh node (record zeroed, indexes -1). Throws std::bad_alloc when memory runs out.
    TIdNode* New();
    // `n` fresh nodes one after another in memory (records zeroed, indexes not set), so that
    // a reader can fill them straight from a file.
    TIdNode* NewRun(std::size_t n);
    // Gives back the last `n` nodes of the run that NewRun handed out last, unused; the
    // first of them may have been written to and is zeroed again.
    void ReturnRunTail(TIdNode* from, std::size_t n);
    void Free(TIdNode* node);
    // Frees every node at once.
    void Clear();

private:
    void AddBlock(std::size_t nodes);

    struct Block {
        void* Memory;
        std::size_t Bytes;
    };
    std::vector<Block> FBlocks;
    std::vector<TIdNode*> FFree;
    TIdNode* FNext = nullptr; // next unused node of the newest block
    TIdNode* FEnd = nullptr;
    std::size_t FBlockNodes = 0; // size of the newest block
};

} // namespace quorix
