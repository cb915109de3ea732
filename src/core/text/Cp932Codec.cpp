#include "core/text/Cp932Codec.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <memory>

namespace quorix {
namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

// Lead bytes 81-9F and E0-FC, numbered 0..59.
constexpr int kLeadCount = 60;
constexpr int LeadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}

// Where a character has more than one code, the code Windows writes for it: a JIS X 0208 code
// first, then NEC row 13 (87xx), then the IBM extensions (FA-FC), last the NEC-selected copies
// of the IBM extensions (ED-EE). Smaller is preferred.
int CodePreference(std::uint16_t code) {
    const unsigned lead = code >> 8;
    if (lead == 0x87)
        return 1;
    if (lead >= 0xFA && lead <= 0xFC)
        return 2;
    if (lead == 0xED || lead == 0xEE)
        return 3;
    return 0;
}

// Characters that Unicode spells differently from Microsoft's table, as Linux input methods
// and other programs type them, with the code a Japanese Windows user gets for them.
struct OneWay {
    char16_t From;
    std::uint16_t Code;
};
constexpr OneWay kOneWayForms[] = {
    {0x00A2, 0x8191}, // CENT SIGN -> full-width cent
    {0x00A3, 0x8192}, // POUND SIGN -> full-width pound
    {0x00A5, 0x005C}, // YEN SIGN: the yen key types 5C
    {0x00A6, 0xFA55}, // BROKEN BAR -> full-width broken bar
    {0x00AC, 0x81CA}, // NOT SIGN -> full-width not sign
    {0x2014, 0x815C}, // EM DASH -> horizontal bar
    {0x2016, 0x8161}, // DOUBLE VERTICAL LINE -> parallel to
    {0x203E, 0x007E}, // OVERLINE -> 7E
    {0x2212, 0x817C}, // MINUS SIGN -> full-width hyphen-minus
    {0x301C, 0x8160}, // WAVE DASH -> full-width tilde
};

// Both directions as tables, built once from the system's CP932 converter.
struct Tables {
    // Double-byte code (lead index, trail byte) -> BMP character; 0 when undefined.
    std::array<char16_t, kLeadCount * 256> Decode{};
    // BMP character -> code: 0 none, below 0x100 a single byte, otherwise a double-byte code.
    // ASCII is not held here (it is its own code).
    std::array<std::uint16_t, 0x10000> Encode{};
    Cp932State State;
};

// Codes whose characters tell Microsoft's table from the other Shift_JIS tables: a
// character, the wave dash that CP932 reads as a full-width tilde, and an NEC row 13 sign.
struct KnownCode {
    std::uint16_t Code;
    char16_t Char;
};
constexpr KnownCode kKnownCodes[] = {
    {0x82A0, 0x3042}, // HIRAGANA LETTER A
    {0x8160, 0xFF5E}, // FULLWIDTH TILDE (Shift_JIS: WAVE DASH)
    {0x8790, 0x2252}, // APPROXIMATELY EQUAL TO OR THE IMAGE OF (not in Shift_JIS)
};

const char* ConverterName() {
    const char* name = std::getenv("QUORIX_TEST_CP932_CONVERTER");
    return name && *name ? name : "CP932";
}

// Decodes one double-byte code with `cd`; 0 when the converter does not define it.
char16_t DecodeWithIconv(iconv_t cd, unsigned char lead, unsigned char trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* src = in;
    std::size_t srcLeft = sizeof in;
    char* dst = reinterpret_cast<char*>(out);
    std::size_t dstLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != 0 || srcLeft != 0 || sizeof out - dstLeft != 4)
        return 0;
    const char32_t cp = (char32_t{out[0]} << 24) | (char32_t{out[1]} << 16) |
                        (char32_t{out[2]} << 8) | char32_t{out[3]};
    if (cp < 0x80 || cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == kReplacementChar)
        return 0;
    return static_cast<char16_t>(cp);
}

std::unique_ptr<Tables> BuildTables() {
    auto t = std::make_unique<Tables>();
    // Half-width katakana A1-DF are U+FF61-U+FF9F.
    for (unsigned c = 0xA1; c <= 0xDF; ++c)
        t->Encode[0xFF61 + (c - 0xA1)] = static_cast<std::uint16_t>(c);

    const iconv_t cd = iconv_open("UTF-32BE", ConverterName());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        t->State.OpenError = errno != 0 ? errno : EINVAL;
    } else {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                const char16_t ch = DecodeWithIconv(cd, static_cast<unsigned char>(lead),
                                                    static_cast<unsigned char>(trail));
                if (ch == 0)
                    continue;
                const auto code = static_cast<std::uint16_t>((lead << 8) | trail);
                t->Decode[LeadIndex(static_cast<unsigned char>(lead)) * 256 + trail] = ch;
                std::uint16_t& slot = t->Encode[ch];
                if (slot == 0 || CodePreference(code) < CodePreference(slot))
                    slot = code;
            }
        }
        iconv_close(cd);
        t->State.Ready = true;
        for (const KnownCode& k : kKnownCodes)
            if (t->Decode[LeadIndex(static_cast<unsigned char>(k.Code >> 8)) * 256 +
                          (k.Code & 0xFF)] != k.Char)
                t->State.Ready = false;
    }
    for (const OneWay& f : kOneWayForms)
        if (t->Encode[f.From] == 0)
            t->Encode[f.From] = f.Code;
    return t;
}

const Tables& GetTables() {
    static const std::unique_ptr<Tables> tables = BuildTables(); // thread-safe first use
    return *tables;
}

// Writes `cp` (a BMP character) as UTF-8 at `p`; returns the end.
char* PutUtf8(char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Reads one well-formed UTF-8 character at `i` and advances past it. A byte that does not
// begin a well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
// beyond U+10FFFF, a cut sequence) is one bad byte: returns U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = b(0);
    if (c < 0x80) {
        ++i;
        return c;
    }
    const std::size_t left = s.size() - i;
    const auto cont = [](unsigned char x) { return (x & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && cont(b(1))) {
        const char32_t cp = (char32_t{c & 0x1Fu} << 6) | (b(1) & 0x3Fu);
        i += 2;
        return cp;
    }
    if (c >= 0xE0 && c <= 0xEF && left >= 3 && cont(b(1)) && cont(b(2))) {
        const char32_t cp =
            (char32_t{c & 0x0Fu} << 12) | (char32_t{b(1) & 0x3Fu} << 6) | (b(2) & 0x3Fu);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if (c >= 0xF0 && c <= 0xF4 && left >= 4 && cont(b(1)) && cont(b(2)) && cont(b(3))) {
        const char32_t cp = (char32_t{c & 0x07u} << 18) | (char32_t{b(1) & 0x3Fu} << 12) |
                            (char32_t{b(2) & 0x3Fu} << 6) | (b(3) & 0x3Fu);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    ++i;
    return kReplacementChar;
}

// True when CP932 holds `cp`.
bool CanEncode(const Tables& t, char32_t cp) {
    return cp < 0x80 || (cp <= 0xFFFF && t.Encode[cp] != 0);
}

// Writes the CP932 code of `cp` at `p`, or "?" when CP932 cannot hold it; returns the end.
char* PutCp932(const Tables& t, char* p, char32_t cp) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
        return p;
    }
    const std::uint16_t code = cp <= 0xFFFF ? t.Encode[cp] : 0;
    if (code == 0) {
        *p++ = '?';
    } else if (code < 0x100) {
        *p++ = static_cast<char>(code);
    } else {
        *p++ = static_cast<char>(code >> 8);
        *p++ = static_cast<char>(code & 0xFF);
    }
    return p;
}

} // namespace

Cp932State Cp932Readiness() {
    return GetTables().State;
}

std::string Cp932FailureText(const Cp932State& state) {
    std::string why;
    if (state.OpenError == 0)
        why = "CP932の変換表が正しくありません";
    else if (state.OpenError == EINVAL)
        why = "CP932の文字ｺｰﾄﾞ変換がありません";
    else if (state.OpenError == ENOMEM)
        why = "ﾒﾓﾘが足りません";
    else
        why = "CP932の文字ｺｰﾄﾞ変換が開けません (" + std::to_string(state.OpenError) + ")";
    return "文字ｺｰﾄﾞの変換が使えません: " + why + "。\n日本語のﾃﾞｰﾀを壊さないように終了します。";
}

std::string DecodeCp932(BytesView bytes) {
    const Tables& t = GetTables();
    const std::size_t n = bytes.size();
    std::string out(n * 3, '\0'); // a byte gives at most three bytes of UTF-8
    char* p = out.data();
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) { // half-width katakana
            p = PutUtf8(p, 0xFF61 + (c - 0xA1));
            ++i;
        } else if (IsLeadByte(c) && i + 1 < n) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            const char16_t ch = IsTrailByte(trail) ? t.Decode[LeadIndex(c) * 256 + trail] : 0;
            if (ch != 0) {
                p = PutUtf8(p, ch);
                i += 2;
            } else {
                p = PutUtf8(p, kReplacementChar);
                // An undefined pair is one unknown character, but an ASCII byte after a lead
                // byte is read again on its own, so "\x85" "A" still shows the A.
                i += (IsTrailByte(trail) && trail >= 0x80) ? 2 : 1;
            }
        } else { // 80, A0, FD-FF, or a lead byte cut off at the end
            p = PutUtf8(p, kReplacementChar);
            ++i;
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

Bytes EncodeCp932(std::string_view utf8) {
    const Tables& t = GetTables();
    // A character never takes more CP932 bytes than UTF-8 bytes, and a bad byte gives one "?".
    Bytes out(utf8.size(), '\0');
    char* p = out.data();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            ++i;
        } else {
            p = PutCp932(t, p, NextCodePoint(utf8, i));
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

bool Cp932CanHold(std::string_view utf8) {
    const Tables& t = GetTables();
    for (std::size_t i = 0; i < utf8.size();)
        if (!CanEncode(t, NextCodePoint(utf8, i)))
            return false;
    return true;
}

} // namespace quorix
