#pragma once
// The one codec between CP932 bytes and Unicode (UTF-8), used only at the edges: widgets,
// clipboard and command-line output. Microsoft's table, read once from glibc iconv "CP932"
// into lookup tables at first use (safe from any thread); the user-defined area F040-F9FC is
// U+E000-U+E757.
//
// Without that converter the tables would be empty and every Japanese field would be lost at
// its first edit, so the programs ask Cp932Readiness() first and refuse to start without it.
#include "core/text/Bytes.h"

#include <string>
#include <string_view>

namespace quorix {

// Whether the tables were read: the converter opened and gave Microsoft's table.
struct Cp932State {
    bool Ready = false;
    // Why not: the errno of opening the converter, or 0 when it opened but its table was not
    // CP932's (a converter of another Shift_JIS variant under that name).
    int OpenError = 0;
};

// Reads the tables if that has not happened yet and says whether they can be trusted.
// The environment variable QUORIX_TEST_CP932_CONVERTER, when set, names the converter to open
// in place of "CP932": tests use it to make the converter missing or wrong.
Cp932State Cp932Readiness();

// The program's words (UTF-8) for a codec that is not ready, to show before stopping.
std::string Cp932FailureText(const Cp932State& state);

// CP932 bytes to UTF-8 for display. Never fails: an undefined byte (80, A0, FD-FF), an unused
// double-byte code or a cut lead byte shows as U+FFFD. When a lead byte is followed by a byte
// that cannot trail, or by an ASCII byte with which it makes no character, only the lead byte
// is lost: the next byte is read on its own ("\x85" "A" shows U+FFFD and the A).
std::string DecodeCp932(BytesView bytes);

// UTF-8 to CP932. Characters CP932 cannot hold become "?" (clipboard text), and so does each
// byte of malformed UTF-8. A character with two codes gets the one Windows writes: 87 90 and
// 81 E0 both decode to U+2252 and it encodes as 81 E0; the NEC-selected IBM extensions ED/EE
// encode as the IBM extensions FA-FC. The one-way forms that Linux input methods type (U+301C
// wave dash, U+2212 minus, U+2014 dash, U+00A5 yen sign, ...) become the codes a Japanese
// Windows user would get.
Bytes EncodeCp932(std::string_view utf8);

// True when EncodeCp932 writes every character of `utf8` without a "?" of its own making:
// the text is well-formed UTF-8 and CP932 holds each character (after the one-way forms).
bool Cp932CanHold(std::string_view utf8);

} // namespace quorix
