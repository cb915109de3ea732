// Recognition at CP932 character boundaries: a lead byte with its trail byte is one
// character, never an ASCII letter or digit, and an ID begins only where a character begins.
#include "core/pick/CharBoundary.h"
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"
#include "core/text/Cp932Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorix;

namespace {

using Lines = std::vector<std::pair<std::string, bool>>; // text, new-ID mark

bool Lead(int b) {
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}
bool Trail(int b) {
    return b >= 0x40 && b <= 0xfc && b != 0x7f;
}

std::string Char(int lead, int trail) {
    return {static_cast<char>(lead), static_cast<char>(trail)};
}

std::vector<std::size_t> Hits(const std::string& text) {
    std::vector<std::size_t> at;
    for (const IdHit& h : FindIds(text))
        at.push_back(h.Pos);
    return at;
}

Lines Check(const std::string& text, const TIdStore& store = {}) {
    ResultList list;
    Checking(text, store, list);
    Lines out;
    for (int i = 0; i < list.Count(); ++i)
        out.emplace_back(list.At(i).Text, list.At(i).NewMark);
    return out;
}

using At = std::vector<std::size_t>;

// Every double-byte character of the code page, right before and right after an ID.
TEST(CharBoundaryRecognition, EveryDoubleByteCharacterAroundAnId) {
    for (int lead = 0x81; lead <= 0xfc; ++lead) {
        if (!Lead(lead))
            continue;
        for (int trail = 0x40; trail <= 0xfc; ++trail) {
            if (!Trail(trail))
                continue;
            SCOPED_TRACE(testing::Message() << std::hex << lead << " " << trail);
            const std::string c = Char(lead, trail);
            EXPECT_EQ(Hits(c + "ABC12345"), At{2});
            EXPECT_EQ(Hits("abc12345" + c), At{0});
            EXPECT_EQ(Hits("x" + c + "ABC12345" + c + "y"), At{3});
            // Between two IDs, it keeps them apart.
            EXPECT_EQ(Hits("ABC12345" + c + "DEF67890"), (At{0, 10}));
        }
    }
}

// Every letter is a trail byte: after a lead byte it is the second byte of a character and
// never the first letter of an ID, whatever follows.
TEST(CharBoundaryRecognition, NoIdBeginsOnATrailByte) {
    for (int lead = 0x81; lead <= 0xfc; ++lead) {
        if (!Lead(lead))
            continue;
        for (const char letter : std::string("ABCXYZabcxyz")) {
            SCOPED_TRACE(testing::Message() << std::hex << lead << " " << letter);
            const std::string c = Char(lead, static_cast<unsigned char>(letter));
            EXPECT_EQ(Hits(c + "BC12345"), At{});
            EXPECT_EQ(Hits(c + "BC12345 DEF67890"), At{10});
            EXPECT_EQ(Hits("x " + c + "BC12345\r\n"), At{});
            // One letter more, and the ID begins behind the character.
            EXPECT_EQ(Hits(c + "ABC12345"), At{2});
        }
    }
}

// A lead byte takes the letter after it as its trail byte; a lead byte whose next byte is
// no trail byte is a character of its own, and so is every other byte.
TEST(CharBoundaryRecognition, EveryByteBeforeAnIdsFirstLetter) {
    for (int b = 1; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        const std::string byte(1, static_cast<char>(b));
        const bool alnum =
            (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        EXPECT_EQ(Hits(" " + byte + "ABC12345"), (Lead(b) || alnum) ? At{} : At{2});
        // Behind a character of two bytes, the byte starts a character again.
        EXPECT_EQ(Hits("\x81\x40" + byte + "ABC12345"), (Lead(b) || alnum) ? At{} : At{3});
        // Before a digit (no trail byte) a lead byte stands alone, and the digit joins the
        // run after it.
        EXPECT_EQ(Hits(byte + "1 ABC12345"), At{3});
        EXPECT_EQ(Hits(byte + "1ABC12345"), At{});
        EXPECT_EQ(Hits("\x81\x40" + byte + "1ABC12345 " + byte + "ABC12345"),
                  (Lead(b) || alnum) ? At{} : At{14});
    }
    // A run of lead bytes pairs from its first byte on: 81 81 is one character, then 81 41.
    EXPECT_EQ(Hits("\x81\x81\x81"
                   "ABC12345"),
              At{});
    EXPECT_EQ(Hits("\x81\x81"
                   "ABC12345"),
              At{2});
    // A lead byte at a line's end stands alone: CR is no trail byte.
    EXPECT_EQ(Hits("\x81\r"
                   "ABC12345"),
              At{2});
    EXPECT_EQ(Hits("\x81\r\n"
                   "ABC12345"),
              At{3});
    // Half-width katakana are characters of one byte.
    EXPECT_EQ(Hits("\xb1\xb2"
                   "ABC12345\xb3"),
              At{2});
}

// The characters that measured misses before, as Japanese text writes IDs next to them.
TEST(CharBoundaryRecognition, PunctuationAndKanaAroundIds) {
    const std::string kTouten = "\x81\x41", kKuten = "\x81\x42", kOpen = "\x81\x75",
                      kClose = "\x81\x76", kNakaguro = "\x81\x45", kColon = "\x81\x46",
                      kParenOpen = "\x81\x69", kParenClose = "\x81\x6a", kA = "\x83\x41",
                      kSama = "\x97\x6c", kSan = "\x82\xb3\x82\xf1";
    struct Case {
        std::string Text;
        Lines Expected;
    };
    const std::vector<Case> cases = {
        {kOpen + "abc12345" + kClose, {{"ABC12345 ", true}}},
        {kParenOpen + "abc12345" + kParenClose, {{"ABC12345 ", true}}},
        {"ID" + kColon + "abc12345", {{"ABC12345 ", true}}},
        {kSan + kTouten + "abc12345 Taro", {{"ABC12345 Taro", true}}},
        {kKuten + "abc12345" + kKuten, {{"ABC12345 ", true}}},
        {kNakaguro + "abc12345" + kNakaguro + "def67890",
         {{"ABC12345 ", true}, {"DEF67890 ", true}}},
        {kA + "abc12345", {{"ABC12345 ", true}}},
        {kSama + "abc12345/Taro", {{"ABC12345 /Taro", true}}},
        // Inside a character no ID begins: ア then BC12345, 様 (97 6C) then "l" is no letter.
        {kA + "BC12345 Taro", {}},
        {kTouten + "BC12345", {}},
        {"\x97"
         "ABC12345",
         {}},
        // A double-byte character right after an ID is no separator: the handle stays empty.
        {"abc12345" + kTouten + "Taro", {{"ABC12345 ", true}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.Text), c.Expected) << testing::PrintToString(c.Text);
}

TEST(CharBoundaryRecognition, MeetingRoomLog) {
    ASSERT_TRUE(Cp932Readiness().Ready);
    const Bytes text = EncodeCp932("会議室ログ: abc12345 Taro さん、def00001 Jiro さん、ghi99999 "
                                   "Saburo さん");
    EXPECT_EQ(Check(text),
              (Lines{{"ABC12345 Taro", true}, {"DEF00001 Jiro", true}, {"GHI99999 Saburo", true}}));
}

// The handle window still counts bytes: a double-byte character at its end is cut.
TEST(CharBoundaryRecognition, ProposedHandleStaysByteCounted) {
    EXPECT_EQ(Check("\x81\x41"
                    "ABC12345 " +
                    std::string(18, 'X') + "\x93\xfa\x96\x7b"),
              (Lines{{"ABC12345 " + std::string(18, 'X') + "\x93", true}}));
}

TEST(CharBoundaryHelpers, StartsAndLengths) {
    const std::string t = "a\x83\x41\x81 \xb1\xe0\x40\xfc";
    const std::vector<bool> expected = {true, true, false, true, true,
                                        true, true, false, true, true};
    ASSERT_EQ(expected.size(), t.size() + 1);
    const CharStarts starts(t);
    for (std::size_t i = 0; i <= t.size(); ++i) {
        EXPECT_EQ(IsCharStart(t, i), expected[i]) << i;
        EXPECT_EQ(starts.At(i), expected[i]) << i;
    }
    EXPECT_EQ(CharLengthAt(t, 1), 2u);
    EXPECT_EQ(CharLengthAt(t, 3), 1u); // 81 before a blank
    EXPECT_EQ(CharLengthAt(t, 8), 1u); // FC at the end
}

// The log layouts take the ID from fixed columns; its first column must begin a character.
TEST(CharBoundaryLogCheck, IdColumnBeginsACharacter) {
    const std::string layout3 = "12:34:56/" + std::string(14, ' ') + "XYZ00001";
    const std::string layout1 =
        "0001" + std::string(18, ' ') + "ABC12345" + std::string(10, ' ') + "97/01/05 12:34";
    struct Case {
        std::string Line;
        std::string Id; // empty: nothing
    };
    std::vector<Case> cases = {
        {layout3, "XYZ00001"},
        // A double-byte character that ends right before the ID column.
        {"12:34:56/" + std::string(12, ' ') + "\x83\x41" + "XYZ00001", "XYZ00001"},
        // A lead byte right before it takes the ID's first letter as its trail byte.
        {"12:34:56/" + std::string(13, ' ') + "\x83" + "XYZ00001", ""},
        // Two lead bytes pair with each other: the ID begins a character again.
        {"12:34:56/" + std::string(12, ' ') + "\x83\x83" + "XYZ00001", "XYZ00001"},
        // Half-width katakana before it are characters of their own.
        {"12:34:56/" + std::string(13, ' ') + "\xb1" + "XYZ00001", "XYZ00001"},
        {layout1, "ABC12345"},
        // Layout 1: the handle's last column holds a lead byte, or a whole character ends there.
        {"0001" + std::string(17, ' ') + "\x98" + layout1.substr(22), ""},
        {"0001" + std::string(16, ' ') + "\x91\xbe" + layout1.substr(22), "ABC12345"},
        {"0001\x91\xbe\x98\x59" + std::string(14, ' ') + layout1.substr(22), "ABC12345"},
    };
    cases.push_back({"12-34/xxxxx\x81"
                     "DEF67890  Hanako",
                     ""});
    cases.push_back({"12-34/xxxx\x81\x40"
                     "DEF67890  Hanako",
                     "DEF67890"});
    for (const auto& c : cases) {
        const LogCheckResult r = LogCheck(c.Line);
        EXPECT_EQ(r.ID, c.Id) << testing::PrintToString(c.Line);
        EXPECT_EQ(r.Layout != 0, !c.Id.empty()) << testing::PrintToString(c.Line);
    }
}

} // namespace
