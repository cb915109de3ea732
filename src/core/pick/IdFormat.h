#pragma once
// The form of a member ID: three ASCII letters, then five ASCII digits (eight bytes).
#include "core/text/Bytes.h"

namespace quorix {

constexpr bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsAsciiAlnum(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// True when bytes 1 to 3 of `s` are ASCII letters of either case and bytes 4 to 8 ASCII
// digits. Only the first eight bytes are examined; a shorter text gives false.
bool IDFormatCheck(BytesView s);

// `s` with the ASCII letters a to z made capitals; every other byte unchanged.
Bytes UpperAscii(BytesView s);

} // namespace quorix
