#pragma once
// What one clipboard pass found. The text read from the clipboard (it ends at its first zero
// byte) is compared with the text the last pass handled; a different text empties the result
// list and is recognised into it, and becomes the last text handled whatever it held. The
// outcome then decides what the window does: nothing, open and stamp the one known record,
// offer the one new ID for registration, or list several.
#include "core/pick/Checking.h"
#include "core/pick/ResultList.h"
#include "core/store/IdStore.h"
#include "core/text/Bytes.h"

namespace quorix {

enum class PickKind {
    Unchanged, // no text, or the text handled last time: the list is untouched
    Nothing,   // a new text without IDs: the list was emptied
    OneKnown,  // one line, its ID stored at IDlist row Row
    OneNew,    // one line, its ID not stored
    Several,   // two or more lines
};

struct PickOutcome {
    PickKind Kind = PickKind::Unchanged;
    int Row = -1;  // OneKnown: the IDlist row Find ID gives for the line's ID
    int Lines = 0; // lines in the list after the pass (untouched list: 0)
};

// The text of a clipboard reading as the pass takes it: up to its first zero byte.
BytesView PickText(BytesView read);

// One pass over `read` (already cut to the pass's limit). Updates `lastClipText` when the
// text is new; `afterLine` is Checking's progress.
PickOutcome PickPass(BytesView read, Bytes& lastClipText, const TIdStore& store, ResultList& list,
                     const CheckingProgress& afterLine = {});

// The outcome of a list that was just filled: by the number of lines, and for one line by
// Find ID on its columns 1 to 8.
PickOutcome JudgePickList(const ResultList& list, const TIdStore& store);

} // namespace quorix
