#include "core/browse/CopyText.h"

namespace quorix {

Bytes CopyText(const TIdRecord& rec, int tag) {
    switch (tag) {
    case 0: {
        Bytes t(rec.ID());
        t += ' ';
        t += rec.Handle();
        return t;
    }
    case 1:
        return Bytes(rec.ID());
    case 2:
        return Bytes(rec.Handle());
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return Bytes(rec.Memo(tag - 2));
    case 10: {
        Bytes t;
        auto append = [&t](BytesView part) { t += part.substr(0, kCopyAllLimit - t.size()); };
        append(rec.ID());
        append("\r\n");
        append(rec.Handle());
        append("\r\n");
        for (int m = 1; m <= 7; ++m) {
            append(rec.Memo(m));
            append("\r\n");
        }
        return t;
    }
    default:
        return {};
    }
}

} // namespace quorix
