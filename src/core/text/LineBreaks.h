#pragma once
// Line breaks at the clipboard's edge. Recognition splits lines at CR and takes the CR LF of
// copied text as a line end, while programs here copy text with bare LF line breaks; the
// program's own copy texts are built with CR LF, while the programs they are pasted into
// expect LF. CR and LF are never part of a double-byte character, so bytes are changed
// one by one.
#include "core/text/Bytes.h"

#include <cstddef>

namespace quorix {

// `text` with every LF that does not follow a CR turned into CR LF, then cut to its first
// `limit` bytes (the limit counts the converted text; a cut may end it with a bare CR).
Bytes CrLfLineBreaks(BytesView text, std::size_t limit);

// `text` with every CR LF turned into LF; other CRs and LFs stay as they are.
Bytes LfLineBreaks(BytesView text);

} // namespace quorix
