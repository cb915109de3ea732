// The CP932 codec over arbitrary bytes, read both as CP932 and as UTF-8.
#include "core/text/Cp932Codec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// True when `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i < len)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

const std::string kFffd = "\xEF\xBF\xBD";

std::string ReplaceFffd(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s.substr(i, kFffd.size()) == kFffd) {
            out += '?';
            i += kFffd.size();
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // As CP932: the text shown is valid UTF-8. Encoding it gives the canonical codes (a
    // duplicate code comes back as another code of the same length), and those decode to
    // the same text, with "?" where the bytes were undefined.
    const std::string text = quorix::DecodeCp932(input);
    Check(IsUtf8(text));
    const bool clean = text.find(kFffd) == std::string::npos;
    Check(quorix::Cp932CanHold(text) == clean);
    const quorix::Bytes canonical = quorix::EncodeCp932(text);
    const std::string again = quorix::DecodeCp932(canonical);
    Check(again == ReplaceFffd(text));
    Check(quorix::EncodeCp932(again) == canonical);
    if (clean)
        Check(canonical.size() == input.size());

    // As UTF-8 (typed or pasted text): the codes written are always defined, never longer
    // than the input, and already canonical.
    const quorix::Bytes bytes = quorix::EncodeCp932(input);
    Check(bytes.size() <= input.size());
    const std::string shown = quorix::DecodeCp932(bytes);
    Check(shown.find(kFffd) == std::string::npos);
    Check(quorix::EncodeCp932(shown) == bytes);
    if (input.find('?') == std::string_view::npos)
        Check(quorix::Cp932CanHold(input) == (bytes.find('?') == std::string::npos));
    return 0;
}
