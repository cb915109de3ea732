#pragma once
// Where the characters of a CP932 text begin. A lead byte (81-9F, E0-FC) followed by a trail
// byte (40-7E, 80-FC) is one character of two bytes; every other byte is one character of
// its own (half-width katakana, a lead byte without a trail byte after it). IDs are
// recognised, and memo searches match, only where a character begins: the second byte of
// "ア" (83 41) is no letter A.
#include "core/text/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace quorix {

// The length (1 or 2) of the character that begins at byte `i` of `text` (i < size).
inline std::size_t CharLengthAt(BytesView text, std::size_t i) {
    return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

// True when a character of `text` begins at byte `at`; the end of the text (at == size)
// counts as a beginning, and so does 0.
inline bool IsCharStart(BytesView text, std::size_t at) {
    std::size_t i = 0;
    while (i < at)
        i += CharLengthAt(text, i);
    return i == at;
}

// The character starts of a text of at most 127 bytes as a bit set: bit i is set when a
// character begins at byte i, and the bit at the text's length is set too.
struct CharStarts {
    std::uint64_t Bits[2] = {0, 0};

    explicit CharStarts(BytesView text) {
        std::size_t i = 0;
        for (; i < text.size(); i += CharLengthAt(text, i))
            Set(i);
        Set(i);
    }
    bool At(std::size_t i) const { return (Bits[i >> 6] >> (i & 63)) & 1u; }

private:
    void Set(std::size_t i) { Bits[i >> 6] |= std::uint64_t{1} << (i & 63); }
};

} // namespace quorix
