#pragma once
// Domain text is code page 932 (Shift-JIS) bytes held in std::string. Lengths, cuts and
// comparisons count bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorix {

using Bytes = std::string;
using BytesView = std::string_view;

// True for a byte that opens a double-byte character (81-9F, E0-FC).
constexpr bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// True for a byte that can follow a lead byte in a double-byte character (40-7E, 80-FC).
constexpr bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// The first `capacity` bytes of `text` (a cut may split a double-byte character, as when a
// value is stored into a fixed field).
inline BytesView CutToCapacity(BytesView text, std::size_t capacity) {
    return text.size() <= capacity ? text : text.substr(0, capacity);
}

} // namespace quorix
