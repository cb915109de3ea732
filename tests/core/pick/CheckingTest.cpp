#include "core/pick/Checking.h"
#include "core/pick/IdFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorix;

namespace {

using Lines = std::vector<std::pair<std::string, bool>>; // text, new-ID mark

TIdRecord Rec(const std::string& id, const std::string& handle) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    return r;
}

Lines ListLines(const ResultList& list) {
    Lines out;
    for (int i = 0; i < list.Count(); ++i)
        out.emplace_back(list.At(i).Text, list.At(i).NewMark);
    return out;
}

class CheckingTest : public ::testing::Test {
protected:
    CheckingTest() { store.Insert(Rec("DEF67890", "Hanako")); }
    Lines Check(const std::string& text) {
        ResultList list;
        Checking(text, store, list);
        return ListLines(list);
    }
    TIdStore store;
};

const std::string kA = "\x83\x41";                // "ア": its trail byte is the letter A
const std::string kJapanese = "\x93\xfa\x96\x7b"; // "日本"

struct Example {
    const char* Name;
    std::string Text;
    Lines Expected;
};

// The worked examples: the ID list holds DEF67890 with the handle Hanako.
std::vector<Example> WorkedExamples() {
    return {
        {"plain", "ABC12345 Taro", {{"ABC12345 Taro", true}}},
        {"upper-cased ID, handle keeps case", "abc12345 taro", {{"ABC12345 taro", true}}},
        {"empty handle", "ABC12345", {{"ABC12345 ", true}}},
        {"letter before", "xABC12345 Taro", {}},
        {"digit after", "ABC123456 Taro", {}},
        {"two touching candidates", "ABC12345ABC12345", {}},
        {"parentheses", "(ABC12345)", {{"ABC12345 )", true}}},
        {"colon then blank", "ABC12345: Taro", {{"ABC12345 :", true}}},
        {"slash kept", "ABC12345/Taro Jiro", {{"ABC12345 /Taro", true}}},
        {"at sign is no separator", "ABC12345@Taro", {{"ABC12345 ", true}}},
        {"TAB separator", "ABC12345\tTaro Jiro", {{"ABC12345 Taro", true}}},
        {"cut at first blank, TAB kept",
         "ABC12345 Taro\tJiro Saburo",
         {{"ABC12345 Taro\tJiro", true}}},
        {"known ID shows stored handle",
         "ABC12345 Taro DEF67890 Jiro",
         {{"ABC12345 Taro", true}, {"DEF67890 Hanako", false}}},
        {"sorted, case-equal line added once",
         "ABC12345 Taro\r\nABC12345 Jiro\r\nabc12345 TARO",
         {{"ABC12345 Jiro", true}, {"ABC12345 Taro", true}}},
        {"known ID once", "DEF67890 Jiro\r\nDEF67890", {{"DEF67890 Hanako", false}}},
        {"handle beyond the window",
         "ABC12345" + std::string(25, ' ') + "Taro",
         {{"ABC12345 ", true}}},
        {"window of 20 bytes",
         "ABC12345 " + std::string(30, 'X'),
         {{"ABC12345 " + std::string(19, 'X'), true}}},
        // The text is read by characters: the second byte of ア is no letter A, so it neither
        // starts an ID nor stands as a letter before one.
        {"trail byte A is no first letter", kA + "BC12345 Taro", {}},
        {"double-byte character before the ID", kA + "ABC12345 Taro", {{"ABC12345 Taro", true}}},
        {"Japanese after the ID", "ABC12345" + kJapanese, {{"ABC12345 ", true}}},
        {"full-width letters and digits",
         "\x82\x60\x82\x61\x82\x62\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54",
         {}},
    };
}

TEST_F(CheckingTest, WorkedExamples) {
    for (const auto& ex : WorkedExamples())
        EXPECT_EQ(Check(ex.Text), ex.Expected) << ex.Name;
}

TEST_F(CheckingTest, EdgeCases) {
    const std::vector<Example> cases = {
        {"short text", "ABC1234", {}},
        {"short trimmed line", "   ABC12\r\n345  ", {}},
        {"ID at line end after blanks", "  hello ABC12345   \r\n", {{"ABC12345 ", true}}},
        {"underscore, hyphen, brackets, full stop around",
         "_ABC12345_ -XYZ00001- [QRS11111]. .TUV22222.",
         {{"ABC12345 _", true}, {"QRS11111 ].", true}, {"TUV22222 .", true}, {"XYZ00001 -", true}}},
        {"same new ID, two handles",
         "ABC12345 Taro ABC12345 Jiro",
         {{"ABC12345 Jiro", true}, {"ABC12345 Taro", true}}},
        {"handles differing in case: the first is kept",
         "ABC12345 taro ABC12345 TARO",
         {{"ABC12345 taro", true}}},
        // LF does not end a line: the handle runs on across it to the next blank.
        {"LF-only text",
         "ABC12345 Taro\nXYZ00001 Jiro",
         {{"ABC12345 Taro\nXYZ00001", true}, {"XYZ00001 Jiro", true}}},
        {"CR alone ends a line",
         "ABC12345 Taro\rXYZ00001 Jiro",
         {{"ABC12345 Taro", true}, {"XYZ00001 Jiro", true}}},
        {"handle stops at the line end", "ABC12345 Taro\r\nJiro", {{"ABC12345 Taro", true}}},
        {"zero byte ends the text",
         std::string("ABC12345 Taro\0XYZ00001", 22),
         {{"ABC12345 Taro", true}}},
        // A double-byte character straddling the window's end is cut after its lead byte.
        {"window cuts a double-byte character",
         "ABC12345 " + std::string(18, 'X') + kJapanese,
         {{"ABC12345 " + std::string(18, 'X') + "\x93", true}}},
        {"separator must follow directly", "ABC12345\x93\xfa Taro", {{"ABC12345 ", true}}},
        {"DEL is no separator", "ABC12345\x7fTaro", {{"ABC12345 ", true}}},
        {"known ID in lower case", "def67890 x", {{"DEF67890 Hanako", false}}},
        {"only CRs", std::string(5000, '\r'), {}},
    };
    for (const auto& ex : cases)
        EXPECT_EQ(Check(ex.Text), ex.Expected) << ex.Name;
}

TEST(TempHandleGetTest, Window) {
    EXPECT_EQ(TempHandleGet("ABC12345"), "");
    EXPECT_EQ(TempHandleGet("ABC12345 "), "");
    EXPECT_EQ(TempHandleGet("ABC12345\tTaro"), "Taro");
    // The window is the 20 bytes after the ID: a handle starting at byte 21 is not seen.
    EXPECT_EQ(TempHandleGet("ABC12345" + std::string(19, ' ') + "Taro"), "T");
    EXPECT_EQ(TempHandleGet("ABC12345" + std::string(20, ' ') + "Taro"), "");
    // A separator other than a blank stays as the handle's first byte.
    EXPECT_EQ(TempHandleGet("ABC12345[Taro]"), "[Taro]");
    EXPECT_EQ(TempHandleGet("ABC12345`Taro"), "");
    EXPECT_EQ(TempHandleGet("ABC12345{Taro"), "");
}

TEST(IdFormatTest, FirstEightBytes) {
    EXPECT_TRUE(IDFormatCheck("ABC12345"));
    EXPECT_TRUE(IDFormatCheck("abC12345xyz"));
    EXPECT_FALSE(IDFormatCheck(""));
    EXPECT_FALSE(IDFormatCheck("ABC1234"));
    EXPECT_FALSE(IDFormatCheck("AB012345"));
    EXPECT_FALSE(IDFormatCheck("ABC1234X"));
    EXPECT_FALSE(IDFormatCheck("\x82\x60"
                               "BC12345"));
}

TEST_F(CheckingTest, ProgressAfterEachLine) {
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    ResultList list;
    Checking("ab\r\ncd\r", store, list,
             [&](std::size_t done, std::size_t total) { calls.emplace_back(done, total); });
    // Lines end at CR only: "ab", "\ncd" and the empty rest.
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{3, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(CheckingShowsProgress(100));
    EXPECT_TRUE(CheckingShowsProgress(101));
}

TEST_F(CheckingTest, KeepsLinesAlreadyListed) {
    ResultList list;
    list.Add("ABC12345 taro", false);
    Checking("ABC12345 Taro XYZ00001", store, list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).Text, "ABC12345 taro");
    EXPECT_FALSE(list.At(0).NewMark);
    EXPECT_EQ(list.At(1).Text, "XYZ00001 ");
}

// Every character is a candidate: the hits of a long text equal those of a plain scan that
// walks each CR-ended line by characters.
TEST_F(CheckingTest, FindIdsAgreesWithDirectDefinition) {
    std::string text;
    unsigned seed = 12345;
    // IDs and parts of IDs among blanks, line breaks, lead and trail bytes and half-width
    // katakana.
    const char* const pieces[] = {"ABC12345", "xyz98765", "BC12345", "AB",  "12",
                                  "9",        "Z",        " ",       "\r",  "\n",
                                  "\x83",     "\xe0",     "\x40",    "\xb1"};
    while (text.size() < 1000000) {
        seed = seed * 1103515245u + 12345u;
        text += pieces[(seed >> 16) % std::size(pieces)];
    }
    // Where characters begin, and whether the character that ends before a byte is a single
    // ASCII letter or digit. CR is never a trail byte, so the characters of the whole text
    // are those of its lines.
    std::vector<bool> start(text.size() + 1, false);
    std::vector<bool> alnumBefore(text.size() + 1, false);
    for (std::size_t i = 0; i < text.size();) {
        start[i] = true;
        const auto c = static_cast<unsigned char>(text[i]);
        const bool pair = IsLeadByte(c) && i + 1 < text.size() &&
                          IsTrailByte(static_cast<unsigned char>(text[i + 1]));
        i += pair ? 2 : 1;
        alnumBefore[i] = !pair && IsAsciiAlnum(c);
    }
    std::vector<std::size_t> expected;
    for (std::size_t p = 0; p + 8 <= text.size(); ++p) {
        if (!start[p] || !IDFormatCheck(BytesView(text).substr(p, 8)))
            continue;
        if (alnumBefore[p])
            continue;
        if (p + 8 < text.size() && IsAsciiAlnum(static_cast<unsigned char>(text[p + 8])))
            continue;
        expected.push_back(p);
    }
    std::vector<std::size_t> got;
    for (const IdHit& h : FindIds(text))
        got.push_back(h.Pos);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(expected.empty());
}

} // namespace
