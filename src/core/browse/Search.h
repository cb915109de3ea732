#pragma once
// The two searches: the partial-text search over the seven memos of every record, and the
// handle search for one handle by its whole text.
#include "core/pick/ResultList.h"
#include "core/store/IdStore.h"

#include <cstddef>

namespace quorix {

// Only this many bytes of the search text count.
inline constexpr std::size_t kSearchTextLimit = 255;

inline constexpr const char* kSearchNoText = "部分一致文字列を入力してください。";
inline constexpr const char* kSearchNoHit = "一致するデータがありません。";
inline constexpr const char* kHandleNotRegistered = "未登録のﾊﾝﾄﾞﾙです。";

// True when the first 255 bytes of `text` occur as a contiguous run of bytes in one of
// Memo1 ... Memo7 that begins and ends where characters of the memo begin (byte for byte:
// case matters, full-width and half-width forms differ; a match never begins on the trail
// byte of a double-byte character nor ends after its lead byte). The ID, the handle and the
// stamps are not searched. An empty text matches nothing.
bool SearchSeq(const TIdRecord& rec, BytesView text);

// The result line of a search hit: the record's ID, a blank, its handle.
Bytes SearchResultLine(const TIdRecord& rec);

// Empties `list` and adds the result line of every record, in IDlist order, that SearchSeq
// accepts (equal lines of different records are all kept; no line carries the new-ID mark).
// Returns the number of lines.
int SearchMemos(const TIdStore& store, BytesView text, ResultList& list);

// The handle search: the first HandleCombo position, in list order, whose handle equals
// `typed` with letter case ignored (not trimmed), or -1.
int FindHandle(const TIdStore& store, BytesView typed);

} // namespace quorix
