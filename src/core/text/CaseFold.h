#pragma once
// Case-insensitive comparison of CP932 text. Capitals fold to small letters: ASCII A-Z and
// the double-byte Latin, Greek and Cyrillic capitals. A double-byte character is read as a
// pair, so its trail byte is never folded on its own.
#include "core/text/Bytes.h"

namespace quorix {

// `text` with every capital folded to its small letter.
Bytes FoldCase(BytesView text);
// The same into `out`, which holds text.size() bytes.
void FoldCaseInto(BytesView text, char* out);

// <0, 0, >0 as a compares to b by folded bytes (unsigned); a shorter prefix sorts first.
int CompareFolded(BytesView a, BytesView b);

inline bool EqualFolded(BytesView a, BytesView b) {
    return a.size() == b.size() && CompareFolded(a, b) == 0;
}

} // namespace quorix
