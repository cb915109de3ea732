#pragma once
// Storage for the store's nodes: large blocks of nodes, so that loading tens of thousands of
// records costs a few allocations instead of one each. A freed node is kept for reuse; the
// blocks go back to the system when the pool is cleared or destroyed.
#include "core/store/IdStore.h"

#include <cstddef>
#include <vector>

namespace quorix {

class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() { Clear(); }

    // A fresh node (record zeroed, indexes -1). Throws std::bad_alloc when memory runs out.
    TIdNode* New();
    void Free(TIdNode* node);
    // Frees every node at once.
    void Clear();

private:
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
