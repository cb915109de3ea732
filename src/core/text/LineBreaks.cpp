#include "core/text/LineBreaks.h"

namespace quorix {

Bytes CrLfLineBreaks(BytesView text, std::size_t limit) {
    Bytes out;
    out.reserve(text.size() < limit ? text.size() + text.size() / 8 : limit);
    for (std::size_t i = 0; i < text.size() && out.size() < limit; ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

Bytes LfLineBreaks(BytesView text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

} // namespace quorix
