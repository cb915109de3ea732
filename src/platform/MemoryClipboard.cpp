#include "platform/MemoryClipboard.h"

namespace quorix {

ClipReading MemoryClipboard::ReadText(std::size_t limit) {
    FChanged = false;
    ++FReadings;
    ClipReading r;
    if (FSecret) {
        r.What = ClipReading::Result::Secret;
        return r;
    }
    if (!FHasText) {
        if (FEmpty)
            r.What = ClipReading::Result::Empty;
        return r;
    }
    ++FTextReads;
    r.Text = ClipTextBytes(FText, limit);
    r.What = r.Text.empty() ? ClipReading::Result::NoText : ClipReading::Result::Text;
    return r;
}

} // namespace quorix
