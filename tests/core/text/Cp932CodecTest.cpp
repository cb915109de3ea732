#include "core/text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace quorix;

namespace {

const std::string kFffd = "\xEF\xBF\xBD"; // U+FFFD as UTF-8

std::string Utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// A code as its bytes: below 0x100 one byte, otherwise lead and trail.
Bytes CodeBytes(unsigned code) {
    if (code < 0x100)
        return Bytes(1, static_cast<char>(code));
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : b) {
        if (!s.empty())
            s += ' ';
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

bool IsLead(unsigned c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Every double-byte code: lead 81-9F/E0-FC, trail 40-7E/80-FC.
std::vector<unsigned> AllDoubleByteCodes() {
    std::vector<unsigned> codes;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (IsLead(lead) && trail != 0x7F)
                codes.push_back((lead << 8) | trail);
    return codes;
}

bool IsDefined(unsigned code) {
    return DecodeCp932(CodeBytes(code)).find(kFffd) == std::string::npos;
}

// The code Windows writes back for each duplicate code; every other defined code comes back
// as itself.
std::map<unsigned, unsigned> DuplicateCodes() {
    std::map<unsigned, unsigned> dup = {
        // NEC row 13 signs that JIS X 0208 also has: the JIS code wins.
        {0x8790, 0x81E0}, // ≒
        {0x8791, 0x81DF}, // ≡
        {0x8792, 0x81E7}, // ∫
        {0x8795, 0x81E3}, // √
        {0x8796, 0x81DB}, // ⊥
        {0x8797, 0x81DA}, // ∠
        {0x879A, 0x81E6}, // ∵
        {0x879B, 0x81BF}, // ∩
        {0x879C, 0x81BE}, // ∪
        // IBM extensions that NEC row 13 or JIS X 0208 also has.
        {0xFA54, 0x81CA}, // ￢
        {0xFA58, 0x878A}, // ㈱
        {0xFA59, 0x8782}, // №
        {0xFA5A, 0x8784}, // ℡
        {0xFA5B, 0x81E6}, // ∵
        // The tail of the NEC-selected rows: small Roman numerals and signs.
        {0xEEF9, 0x81CA}, // ￢
        {0xEEFA, 0xFA55}, // ￤
        {0xEEFB, 0xFA56}, // ＇
        {0xEEFC, 0xFA57}, // ＂
    };
    for (unsigned k = 0; k < 10; ++k) {
        dup[0xFA4A + k] = 0x8754 + k; // Roman numerals Ⅰ-Ⅹ: NEC row 13 wins
        dup[0xEEEF + k] = 0xFA40 + k; // small Roman numerals ⅰ-ⅹ: the IBM code wins
    }
    // The 360 NEC-selected kanji ED40-EEEC are the IBM kanji FA5C-FC4B in the same order.
    std::vector<unsigned> nec, ibm;
    for (unsigned code : AllDoubleByteCodes()) {
        if (code >= 0xED40 && code <= 0xEEEC)
            nec.push_back(code);
        if (code >= 0xFA5C && code <= 0xFC4B)
            ibm.push_back(code);
    }
    EXPECT_EQ(nec.size(), 360u);
    EXPECT_EQ(ibm.size(), 360u);
    for (std::size_t k = 0; k < nec.size() && k < ibm.size(); ++k)
        dup[nec[k]] = ibm[k];
    return dup;
}

std::uint64_t Fnv1a(const std::string& s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

} // namespace

TEST(Cp932Codec, DecodesSingleBytes) {
    for (unsigned c = 0; c < 0x80; ++c)
        EXPECT_EQ(DecodeCp932(CodeBytes(c)), Utf8(c)) << c; // 5C is "\", 7E is "~"
    for (unsigned c = 0xA1; c <= 0xDF; ++c)
        EXPECT_EQ(DecodeCp932(CodeBytes(c)), Utf8(0xFF61 + (c - 0xA1))) << c;
    for (unsigned c : {0x80u, 0xA0u, 0xFDu, 0xFEu, 0xFFu})
        EXPECT_EQ(DecodeCp932(CodeBytes(c)), kFffd) << c;
    for (unsigned c = 0x81; c <= 0xFC; ++c) {
        if (IsLead(c)) {
            EXPECT_EQ(DecodeCp932(CodeBytes(c)), kFffd) << c; // a cut lead byte
        }
    }
}

TEST(Cp932Codec, DecodesMicrosoftsTable) {
    // Characters where Microsoft's table differs from other Shift-JIS tables, and a sample
    // of every region.
    const std::pair<unsigned, char32_t> samples[] = {
        {0x815C, 0x2015}, {0x815F, 0xFF3C}, {0x8160, 0xFF5E}, {0x8161, 0x2225}, {0x817C, 0xFF0D},
        {0x8191, 0xFFE0}, {0x8192, 0xFFE1}, {0x81CA, 0xFFE2}, {0x889F, 0x4E9C}, {0x989F, 0x5F0C},
        {0xEAA4, 0x7199}, {0x8740, 0x2460}, {0x8754, 0x2160}, {0x8782, 0x2116}, {0x8790, 0x2252},
        {0xED40, 0x7E8A}, {0xEEEF, 0x2170}, {0xFA40, 0x2170}, {0xFC4B, 0x9ED1}, {0xF040, 0xE000},
        {0xF9FC, 0xE757},
    };
    for (const auto& [code, cp] : samples)
        EXPECT_EQ(DecodeCp932(CodeBytes(code)), Utf8(cp)) << std::hex << code;

    // The whole double-byte table, each code with what it decodes to, against a digest of
    // Microsoft's published table (the user-defined area F040-F9FC on U+E000-U+E757; an
    // undefined code as U+FFFD, followed by its trail byte when that is ASCII).
    std::uint64_t h = 0xCBF29CE484222325ull;
    std::map<unsigned, int> definedPerLead;
    for (unsigned code : AllDoubleByteCodes()) {
        h = Fnv1a(CodeBytes(code) + DecodeCp932(CodeBytes(code)), h);
        if (IsDefined(code))
            ++definedPerLead[code >> 8];
    }
    EXPECT_EQ(h, 0xE7C0232CD3859223ull);
    const auto count = [&](unsigned from, unsigned to) {
        int n = 0;
        for (unsigned lead = from; lead <= to; ++lead)
            n += definedPerLead[lead];
        return n;
    };
    EXPECT_EQ(count(0x81, 0x84) + count(0x88, 0x9F) + count(0xE0, 0xEA), 6879); // JIS X 0208
    EXPECT_EQ(count(0x87, 0x87), 83);                                           // NEC row 13
    EXPECT_EQ(count(0xED, 0xEE), 374);  // NEC-selected IBM extensions
    EXPECT_EQ(count(0xFA, 0xFC), 388);  // IBM extensions
    EXPECT_EQ(count(0xF0, 0xF9), 1880); // user-defined area
    EXPECT_EQ(count(0x85, 0x86) + count(0xEB, 0xEC) + count(0xEF, 0xEF), 0);
}

TEST(Cp932Codec, EveryCodeEncodesBackToItselfOrItsCanonicalCode) {
    const std::map<unsigned, unsigned> dup = DuplicateCodes();
    std::vector<unsigned> codes;
    for (unsigned c = 0; c < 0x80; ++c)
        codes.push_back(c);
    for (unsigned c = 0xA1; c <= 0xDF; ++c)
        codes.push_back(c);
    for (unsigned code : AllDoubleByteCodes())
        if (IsDefined(code))
            codes.push_back(code);
    ASSERT_EQ(codes.size(), 128u + 63u + 9604u);

    int duplicates = 0;
    for (unsigned code : codes) {
        const std::string text = DecodeCp932(CodeBytes(code));
        const auto d = dup.find(code);
        const unsigned expected = d == dup.end() ? code : d->second;
        EXPECT_EQ(Hex(EncodeCp932(text)), Hex(CodeBytes(expected))) << std::hex << code;
        EXPECT_TRUE(Cp932CanHold(text)) << std::hex << code;
        if (d != dup.end()) {
            ++duplicates;
            EXPECT_EQ(text, DecodeCp932(CodeBytes(expected))) << std::hex << code;
        }
    }
    EXPECT_EQ(duplicates, 9 + 15 + 374);
}

TEST(Cp932Codec, EncodesOnlyWhatCp932HoldsPlusTheOneWayForms) {
    // Characters without a code of their own, typed by Linux input methods or copied from
    // other programs, and the code a Japanese Windows user gets for them.
    const std::map<char32_t, unsigned> oneWay = {
        {0x301C, 0x8160}, // WAVE DASH -> ～
        {0x2212, 0x817C}, // MINUS SIGN -> －
        {0x2014, 0x815C}, // EM DASH -> ―
        {0x00A5, 0x5C},   // YEN SIGN -> the yen key's 5C
        {0x203E, 0x7E},   // OVERLINE -> 7E
        {0x2016, 0x8161}, // DOUBLE VERTICAL LINE -> ∥
        {0x00A2, 0x8191}, // CENT SIGN -> ￠
        {0x00A3, 0x8192}, // POUND SIGN -> ￡
        {0x00AC, 0x81CA}, // NOT SIGN -> ￢
        {0x00A6, 0xFA55}, // BROKEN BAR -> ￤
    };
    int held = 0;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string text = Utf8(cp);
        const Bytes bytes = EncodeCp932(text);
        const bool holds = cp == '?' || bytes != "?";
        EXPECT_EQ(Cp932CanHold(text), holds) << std::hex << static_cast<unsigned>(cp);
        if (!holds)
            continue;
        ++held;
        if (const auto f = oneWay.find(cp); f != oneWay.end()) {
            EXPECT_EQ(Hex(bytes), Hex(CodeBytes(f->second)))
                << std::hex << static_cast<unsigned>(cp);
        } else { // everything else is a character of the table and decodes back to itself
            EXPECT_EQ(DecodeCp932(bytes), text) << std::hex << static_cast<unsigned>(cp);
        }
    }
    // ASCII, half-width katakana and the double-byte characters (duplicates counted once).
    EXPECT_EQ(held, 128 + 63 + (9604 - 9 - 15 - 374) + static_cast<int>(oneWay.size()));
}

TEST(Cp932Codec, CharactersCp932CannotHoldBecomeQuestionMarks) {
    const char32_t cases[] = {
        0x00E9,  // é
        0x0080,  // a C1 control
        0x00A0,  // no-break space
        0xFFFD,  // the replacement character itself
        0xE758,  // private use beyond the user-defined area
        0xFE0F,  // a variation selector
        0x1F600, // an emoji
        0xE0001, // a tag character
        0x20B9F, // a kanji outside the BMP
    };
    for (char32_t cp : cases) {
        EXPECT_EQ(EncodeCp932(Utf8(cp)), "?") << std::hex << static_cast<unsigned>(cp);
        EXPECT_FALSE(Cp932CanHold(Utf8(cp))) << std::hex << static_cast<unsigned>(cp);
    }
    EXPECT_EQ(EncodeCp932("a" + Utf8(0xE9) + Utf8(0x1F600) + "b"), "a??b");
    EXPECT_TRUE(Cp932CanHold("ABC12345 " + Utf8(0x5C71) + Utf8(0xFF76) + Utf8(0x2160)));
    EXPECT_TRUE(Cp932CanHold(""));
    EXPECT_EQ(EncodeCp932(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp932Codec, MalformedUtf8BecomesOneQuestionMarkPerBadByte) {
    const std::string a = "\x82\xA0"; // あ in CP932
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"\x80", "?"},                     // a stray continuation byte
        {"\xC0\xAF", "??"},                // an overlong "/"
        {"\xE0\x80\xAF", "???"},           // an overlong "/" in three bytes
        {"\xC1\xBF", "??"},                // overlong
        {"\xED\xA0\x80", "???"},           // a surrogate
        {"\xF4\x90\x80\x80", "????"},      // beyond U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"}, // a five-byte form
        {"\xFE\xFF", "??"},                // never in UTF-8
        {"\xE3\x81", "??"},                // cut at the end
        {"\xE3\x81"
         "A",
         "??A"},                            // cut before ASCII
        {"\xE3\x81\xE3\x81\x82", "??" + a}, // cut before a whole character
        {"\xE3\x81\x82\x80", a + "?"},      // a trailing continuation byte
        {"\xF0\x9F\x98", "???"},            // a cut four-byte form
        {"x\xC2", "x?"},                    // a cut lead at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(EncodeCp932(c.In)), Hex(c.Out)) << Hex(c.In);
        EXPECT_FALSE(Cp932CanHold(c.In)) << Hex(c.In);
    }
}

TEST(Cp932Codec, UndefinedBytesDecodeForDisplayWithoutEatingTheNextCharacter) {
    const std::string a = "\xE3\x81\x82"; // あ in UTF-8
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"\x80"
         "A",
         kFffd + "A"},
        {"\xA0\xFD\xFE\xFF", kFffd + kFffd + kFffd + kFffd},
        {"\x85\x40", kFffd + "@"}, // an unused code: its ASCII trail byte stays
        {"\xEF\x40", kFffd + "@"},
        {"\x85"
         "A\x82\xA0",
         kFffd + "A" + a},
        {"\x85\x80\x82\xA0", kFffd + a}, // an unused code with a non-ASCII trail byte
        {"\xEF\xFC"
         "B",
         kFffd + "B"},
        {"\x81\x20", kFffd + " "}, // a lead byte before a byte that cannot trail
        {"\x81\x7F", kFffd + "\x7F"},
        {"\x81\x0A"
         "x",
         kFffd + "\nx"},
        {"\x81\xFD", kFffd + kFffd},
        {"\x81\x82\xA0", "\xE2\x89\xA0" + kFffd}, // 81 82 is ≠, then A0 alone
        {"ab\x88", "ab" + kFffd},                 // a lead byte cut off at the end
        {"\x81"
         "A",
         "\xE3\x80\x81"}, // 81 41 is a character (、), not a cut
        {"\x82\xA0\x82", a + kFffd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hex(DecodeCp932(c.In)), Hex(c.Out)) << Hex(c.In);
}

// The tables are read once per process, so each case runs in a fresh copy of this test
// program (which reruns this test up to the case) with the converter's name replaced.
TEST(Cp932Readiness, ReportsAMissingOrWrongConverter) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* Converter;
        const char* Message;
    } cases[] = {
        {"NO-SUCH-CONVERTER", "CP932の文字ｺｰﾄﾞ変換がありません"},
        {"SHIFT_JIS", "CP932の変換表が正しくありません"}, // opens, but reads 81 60 as U+301C
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                ::setenv("QUORIX_TEST_CP932_CONVERTER", c.Converter, 1);
                const Cp932State state = Cp932Readiness();
                std::fputs(Cp932FailureText(state).c_str(), stderr);
                std::exit(state.Ready ? 0 : 3);
            },
            ::testing::ExitedWithCode(3), c.Message)
            << c.Converter;
    }
    EXPECT_TRUE(Cp932Readiness().Ready);
}
