#include "core/text/Cp932Codec.h"

#include <cerrno>
#include <cstdint>
#include <iconv.h>

namespace quorix {
namespace {

// One converter per direction and thread, opened on first use.
class Converter {
public:
    Converter(const char* to, const char* from) : FCd(iconv_open(to, from)) {}
    ~Converter() {
        if (FCd != reinterpret_cast<iconv_t>(-1))
            iconv_close(FCd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts one whole character; false when it has no counterpart.
    bool One(const char* in, std::size_t inLen, std::string& out) {
        if (FCd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv(FCd, nullptr, nullptr, nullptr, nullptr);
        char buf[16];
        char* src = const_cast<char*>(in);
        std::size_t srcLeft = inLen;
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        const std::size_t r = iconv(FCd, &src, &srcLeft, &dst, &dstLeft);
        if (r == static_cast<std::size_t>(-1) || srcLeft != 0 || r != 0)
            return false;
        out.append(buf, static_cast<std::size_t>(dst - buf));
        return true;
    }

private:
    iconv_t FCd;
};

Converter& Decoder() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Reads one UTF-8 character at `i`; returns its code point (U+FFFD for a malformed
// sequence) and advances `i`.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that Unicode spells differently from Microsoft's table, as typed on Linux,
// mapped to what a Japanese Windows user's keyboard gives.
char32_t OneWayForm(char32_t cp) {
    switch (cp) {
    case 0x301C:
        return 0xFF5E; // WAVE DASH -> FULLWIDTH TILDE (81 60)
    case 0x2212:
        return 0xFF0D; // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS (81 7C)
    case 0x2014:
        return 0x2015; // EM DASH -> HORIZONTAL BAR (81 5C)
    case 0x2016:
        return 0x2225; // DOUBLE VERTICAL LINE -> PARALLEL TO (81 61)
    case 0x00A2:
        return 0xFFE0; // CENT SIGN (81 91)
    case 0x00A3:
        return 0xFFE1; // POUND SIGN (81 92)
    case 0x00AC:
        return 0xFFE2; // NOT SIGN (81 CA)
    case 0x00A6:
        return 0xFFE4; // BROKEN BAR (FA 55)
    case 0x00A5:
        return 0x005C; // YEN SIGN: the yen key types 5C
    case 0x203E:
        return 0x007E; // OVERLINE: 7E
    default:
        return cp;
    }
}

// Encodes one code point; false when CP932 has no code for it.
bool EncodeOne(char32_t cp, std::string& out) {
    cp = OneWayForm(cp);
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return true;
    }
    if (cp == 0xFFFD || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return false;
    std::string utf8;
    AppendUtf8(utf8, cp);
    const std::size_t before = out.size();
    if (!Encoder().One(utf8.data(), utf8.size(), out))
        return false;
    // A character CP932 holds comes back as one or two bytes; anything else is refused.
    return out.size() - before <= 2;
}

} // namespace

std::string DecodeCp932(BytesView bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) { // half-width katakana: U+FF61 + (c - A1)
            AppendUtf8(out, 0xFF61 + (c - 0xA1));
            ++i;
        } else if (IsLeadByte(c) && i + 1 < bytes.size() &&
                   IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            if (!Decoder().One(bytes.data() + i, 2, out))
                out += kReplacement;
            i += 2;
        } else { // 80, A0, FD-FF, a cut lead byte or a lead byte without a trail byte
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

Bytes EncodeCp932(std::string_view utf8) {
    Bytes out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        if (!EncodeOne(cp, out))
            out += '?';
    }
    return out;
}

bool Cp932CanHold(std::string_view utf8) {
    Bytes scratch;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, i);
        scratch.clear();
        if (!EncodeOne(cp, scratch))
            return false;
    }
    return true;
}

} // namespace quorix
