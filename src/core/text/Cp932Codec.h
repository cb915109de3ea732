#pragma once
// The one codec between CP932 bytes and Unicode (UTF-8), used only at the edges: widgets,
// clipboard and command-line output. Backed by glibc iconv "CP932" (Microsoft's table).
#include "core/text/Bytes.h"

#include <string>
#include <string_view>

namespace quorix {

// CP932 bytes to UTF-8 for display. Never fails: an undefined code (80, A0, FD-FF, an unused
// double-byte code) or a cut lead byte shows as U+FFFD.
std::string DecodeCp932(BytesView bytes);

// UTF-8 to CP932. Characters CP932 cannot hold become "?" (clipboard text). The one-way
// forms that Linux input methods type (U+301C wave dash, U+2212 minus, U+2014 dash, U+00A5
// yen sign, ...) become the codes a Japanese Windows user would get.
Bytes EncodeCp932(std::string_view utf8);

// True when every character of `utf8` can be held by CP932 (after the one-way mapping).
bool Cp932CanHold(std::string_view utf8);

} // namespace quorix
