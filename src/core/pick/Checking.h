#pragma once
// Recognition of member IDs in free text (the copied clipboard text). The text is cut into
// lines at CR only; each line is trimmed of bytes 0-32 and walked by CP932 characters (a
// lead byte with its trail byte is one character, every other byte one); every character
// is examined as the start of eight bytes of the ID form whose neighbouring characters are
// no ASCII letter or digit (a double-byte character never is one). A found ID is
// upper-cased and looked up: a known ID gives a line with its stored handle, a new one a
// line with the handle proposed from the text after it, marked new.
#include "core/pick/ResultList.h"
#include "core/store/IdStore.h"
#include "core/text/Bytes.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace quorix {

// The clipboard pass reads at most this many bytes of text.
inline constexpr std::size_t kPickTextLimit = 15999;
// Texts longer than this show the progress dialog while they are examined.
inline constexpr std::size_t kCheckingProgressThreshold = 100;
inline bool CheckingShowsProgress(std::size_t textLength) {
    return textLength > kCheckingProgressThreshold;
}

// The handle proposed for a new ID. `tail` runs from the first byte of the ID to the end of
// its trimmed line. The handle comes from the 20 bytes after the ID when the first of them
// is a separator (TAB, CR, 32-47, 58-63, 91-95): trimmed, then cut before the first blank,
// or else before the first TAB. Possibly empty.
Bytes TempHandleGet(BytesView tail);

// One ID found in a text: its byte position and the end of its trimmed line (so the tail
// for TempHandleGet is text[Pos, LineEnd)).
struct IdHit {
    std::size_t Pos;
    std::size_t LineEnd;
};

// The IDs of `text` in text order, found exactly as Checking finds them (the text ends at
// its first zero byte).
std::vector<IdHit> FindIds(BytesView text);

// Called after each line with the bytes consumed so far and the text's length.
using CheckingProgress = std::function<void(std::size_t consumed, std::size_t total)>;

// Adds the pick-result lines of `text` to `list` (which it does not empty first): for each
// ID found, "ID handle" unless an equal line (case ignored) is there already. The text ends
// at its first zero byte; its length is not limited here (the callers cut clipboard text to
// kPickTextLimit). The store is only read.
void Checking(BytesView text, const TIdStore& store, ResultList& list,
              const CheckingProgress& afterLine = {});

} // namespace quorix
