#include "core/text/CaseFold.h"

#include <cstdint>

namespace quorix {
namespace {

// Folds the double-byte character (lead, trail); returns the folded trail byte (the lead
// byte never changes for the ranges folded here, except Cyrillic which stays in row 84).
inline unsigned char FoldTrail(unsigned char lead, unsigned char trail) {
    const unsigned code = (unsigned(lead) << 8) | trail;
    if (code >= 0x8260 && code <= 0x8279) // full-width Latin capitals
        return static_cast<unsigned char>(trail + 0x21);
    if (code >= 0x839F && code <= 0x83B6) // Greek capitals
        return static_cast<unsigned char>(trail + 0x20);
    if (code >= 0x8440 && code <= 0x844E) // Cyrillic capitals А-Е
        return static_cast<unsigned char>(trail + 0x30);
    if (code >= 0x844F && code <= 0x8460) // Cyrillic capitals Ё-Я (skipping the gap at 7F)
        return static_cast<unsigned char>(trail + 0x31);
    return trail;
}

inline unsigned char FoldSingle(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 0x20) : c;
}

} // namespace

void FoldCaseInto(BytesView text, char* out) {
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < n) {
            out[i] = static_cast<char>(c);
            out[i + 1] = static_cast<char>(FoldTrail(c, static_cast<unsigned char>(text[i + 1])));
            ++i;
        } else {
            out[i] = static_cast<char>(FoldSingle(c));
        }
    }
}

Bytes FoldCase(BytesView text) {
    Bytes out(text.size(), '\0');
    FoldCaseInto(text, out.data());
    return out;
}

int CompareFolded(BytesView a, BytesView b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // Both texts are read in step: while they agree byte for byte, a lead byte in one is a
    // lead byte in the other, so the pairing stays the same on both sides.
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (IsLeadByte(ca) || IsLeadByte(cb)) {
            if (ca != cb)
                return ca < cb ? -1 : 1;
            if (i + 1 >= n)
                break;
            const unsigned char ta = FoldTrail(ca, static_cast<unsigned char>(a[i + 1]));
            const unsigned char tb = FoldTrail(cb, static_cast<unsigned char>(b[i + 1]));
            if (ta != tb)
                return ta < tb ? -1 : 1;
            ++i;
            continue;
        }
        const unsigned char fa = FoldSingle(ca);
        const unsigned char fb = FoldSingle(cb);
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace quorix
