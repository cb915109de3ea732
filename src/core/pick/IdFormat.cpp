#include "core/pick/IdFormat.h"

namespace quorix {

bool IDFormatCheck(BytesView s) {
    if (s.size() < 8)
        return false;
    for (int i = 0; i < 3; ++i)
        if (!IsAsciiLetter(static_cast<unsigned char>(s[i])))
            return false;
    for (int i = 3; i < 8; ++i)
        if (!IsAsciiDigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

Bytes UpperAscii(BytesView s) {
    Bytes out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace quorix
