#pragma once
// The texts of the copy menu: tag 0 "ID + Handle", 1 "ID", 2 "Handle", 3 to 9 Memo1 to
// Memo7, 10 "ALL" (ID, handle and the seven memos, each followed by CR LF, cut to its first
// 255 bytes). Fields go out as stored; the stamps are in none of them.
#include "core/store/IdRecord.h"

#include <cstddef>

namespace quorix {

inline constexpr int kCopyItemCount = 11;
inline constexpr std::size_t kCopyAllLimit = 255;

// The text of copy item `tag` (0 to 10) for `rec`; empty for any other tag.
Bytes CopyText(const TIdRecord& rec, int tag);

} // namespace quorix
