#pragma once
// Find ID for many IDs of the ID form at once. Each ID is looked up exactly as
// TIdStore::FindID does (the first IDlist entry equal to it with case ignored), over the
// store's compact array of folded ID keys.
#include "core/store/IdStore.h"

#include <cstdint>
#include <vector>

namespace quorix {

// An ID of the ID form (ASCII letters and digits) as a key: its eight bytes with the letters
// folded to small letters, the first byte the most significant. Such keys order as
// CompareFolded orders the IDs.
std::uint64_t FoldedIdKey(const char* id8);

// For each key, the IDlist position that FindID would give for its ID, or -1.
std::vector<int> FindIdKeys(const TIdStore& store, const std::vector<std::uint64_t>& keys);

} // namespace quorix
