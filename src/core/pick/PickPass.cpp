#include "core/pick/PickPass.h"

#include <cstring>

namespace quorix {

BytesView PickText(BytesView read) {
    if (read.empty())
        return read;
    const void* zero = std::memchr(read.data(), 0, read.size());
    return zero ? read.substr(
                      0, static_cast<std::size_t>(static_cast<const char*>(zero) - read.data()))
                : read;
}

PickOutcome JudgePickList(const ResultList& list, const TIdStore& store) {
    PickOutcome out;
    out.Lines = list.Count();
    if (list.Empty()) {
        out.Kind = PickKind::Nothing;
    } else if (list.Count() == 1) {
        out.Row = store.FindID(list.IdAt(0));
        out.Kind = out.Row >= 0 ? PickKind::OneKnown : PickKind::OneNew;
    } else {
        out.Kind = PickKind::Several;
    }
    return out;
}

PickOutcome PickPass(BytesView read, Bytes& lastClipText, const TIdStore& store, ResultList& list,
                     const CheckingProgress& afterLine) {
    const BytesView text = PickText(read);
    if (text.empty() || text == BytesView(lastClipText))
        return {};
    list.Clear();
    Checking(text, store, list, afterLine);
    lastClipText.assign(text);
    return JudgePickList(list, store);
}

} // namespace quorix
