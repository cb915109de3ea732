#include "core/browse/Search.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorix;
using quorix::test::Texts;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle,
              const std::vector<std::string>& memos = {}) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    for (std::size_t i = 0; i < memos.size(); ++i)
        r.Set(MemoField(static_cast<int>(i) + 1), memos[i]);
    r.Set(Field::FirstRegist, "2026/01/02 3:04:05");
    return r;
}

TEST(SearchSeqTest, ByteExactInMemosOnly) {
    const TIdRecord r =
        Rec("ABC12345", "Taro", {"", "apple pie", "", "", "", "", "\x83\x41\x83\x43 end"});
    struct Case {
        std::string Text;
        bool Hit;
    };
    const std::vector<Case> cases = {
        {"apple", true},     {"Apple", false}, // case matters
        {"e p", true},       {"end", true},    // Memo7 is searched
        {"\x83\x43", true},                    // a double-byte character
        {"\x41\x83", false},                   // a match never begins on a trail byte
        {"Taro", false},                       // the handle is not searched
        {"ABC", false},                        // nor the ID
        {"2026", false},                       // nor the stamps
        {"", false},         {"apple pie!", false}, {std::string(81, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchSeq(r, c.Text), c.Hit) << c.Text;
    // Only the first 255 bytes of the search text count.
    TIdRecord full = Rec("X", "Y", {std::string(80, 'z')});
    EXPECT_TRUE(SearchSeq(full, std::string(80, 'z')));
    EXPECT_FALSE(SearchSeq(full, std::string(255, 'z') + "q"));
}

// Every memo length, every text length and every place of a match agrees with a plain search.
TEST(SearchSeqTest, AgreesWithPlainSearch) {
    unsigned seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 3000; ++round) {
        TIdRecord r;
        std::vector<std::string> memos(7);
        for (int m = 0; m < 7; ++m) {
            memos[static_cast<std::size_t>(m)].resize(next() % 81);
            for (char& c : memos[static_cast<std::size_t>(m)])
                c = "aA\x83 "[next() % 4];
            r.Set(MemoField(m + 1), memos[static_cast<std::size_t>(m)]);
        }
        // Bytes after each memo's length must not be taken for a match.
        for (int f = 0; f < kFieldCount; ++f) {
            const auto& l = kRecordLayout[static_cast<std::size_t>(f)];
            for (std::size_t k = 1 + r.Get(static_cast<Field>(f)).size(); k <= l.Capacity; ++k)
                r.Bytes[l.Offset + k] = 'a';
        }
        std::string text(1 + next() % (round % 10 == 0 ? 90 : 5), 'a');
        for (char& c : text)
            c = "aA\x83 "[next() % 4];
        // A match begins and ends where a character of the memo begins.
        bool expected = false;
        for (const auto& m : memos) {
            std::vector<bool> start(m.size() + 1, false);
            for (std::size_t i = 0; i <= m.size();) {
                start[i] = true;
                if (i == m.size())
                    break;
                i += IsLeadByte(static_cast<unsigned char>(m[i])) && i + 1 < m.size() &&
                             IsTrailByte(static_cast<unsigned char>(m[i + 1]))
                         ? 2
                         : 1;
            }
            for (std::size_t at = m.find(text); at != std::string::npos; at = m.find(text, at + 1))
                expected = expected || (start[at] && start[at + text.size()]);
        }
        ASSERT_EQ(SearchSeq(r, text), expected) << round;
    }
}

// Characters whose trail byte is an ASCII letter or sign, next to the same letters and signs
// and to half-width katakana: a search text matches whole characters only.
TEST(SearchSeqTest, MatchesWholeCharactersOnly) {
    const std::string kTouten = "\x81\x41"; // "、"
    const std::string kKuten = "\x81\x42";  // "。"
    const std::string kOpen = "\x81\x75";   // "「"
    const std::string kClose = "\x81\x76";  // "」"
    const std::string kA = "\x83\x41";      // "ア"
    const std::string kSama = "\x97\x6c";   // "様"
    const std::string kHalfA = "\xb1";      // half-width "ｱ"
    const std::string kHalfKa = "\xb6\xde"; // half-width "ｶﾞ"
    struct Case {
        std::string Memo, Text;
        bool Hit;
    };
    const std::vector<Case> cases = {
        // The trail bytes 41 42 75 76 6C are no letters A B u v l.
        {"abc" + kKuten, "B", false},
        {kTouten + kKuten, "A", false},
        {kOpen + "x" + kClose, "u", false},
        {kOpen + "x" + kClose, "v", false},
        {"Taro" + kSama, "l", false},
        {kA, "A", false},
        // The same letters standing alone are found, before and after those characters.
        {"abc" + kKuten + "B", "B", true},
        {kTouten + "A" + kKuten, "A", true},
        {kOpen + "u" + kClose, kOpen + "u" + kClose, true},
        {"Taro" + kSama, "Taro" + kSama, true},
        {"Taro" + kSama, kSama, true},
        // A text that begins with a trail byte, or ends on a lead byte, is no whole character.
        {kTouten + kKuten, "\x41\x81", false},
        {kTouten + kKuten, "\x81", false},
        {kTouten + kKuten, kKuten, true},
        // Half-width katakana are characters of one byte, and a byte of 81-9F or E0-FC
        // without a trail byte after it stands alone.
        {kHalfKa + "\xb1", kHalfA, true},
        {kHalfKa, "\xde", true},
        {"ab\x81", "\x81", true},
        {"\x81 x", "\x81", true},
        // Full-width and half-width forms still differ, and so does letter case.
        {kA, kHalfA, false},
        {"\x82\x60", "A", false}, // full-width "Ａ"
        {"abc", "B", false},
    };
    for (const auto& c : cases) {
        TIdRecord r = Rec("ABC12345", "h", {"", "", "", c.Memo});
        EXPECT_EQ(SearchSeq(r, c.Text), c.Hit)
            << testing::PrintToString(c.Memo) << " / " << testing::PrintToString(c.Text);
    }
    // A hit further on in the memo after a match that is not whole.
    EXPECT_TRUE(SearchSeq(Rec("X", "Y", {kKuten + std::string(40, '-') + "B"}), "B"));
    EXPECT_TRUE(SearchSeq(Rec("X", "Y", {std::string(70, '-') + kKuten + kSama + "l"}), "l"));
}

TEST(SearchTest, ResultLinesOfEveryHit) {
    TIdStore store;
    store.Insert(Rec("ZZZ00001", "last", {"x hit"}));
    store.Insert(Rec("AAA00001", "Taro", {"", "", "hit hit"}));
    store.Insert(Rec("MMM00001", "none", {"miss"}));
    // Two records holding the same ID and handle give two equal lines.
    store.Insert(Rec("AAA00001", "Taro", {"", "", "", "", "", "", "hit"}));
    ResultList list;
    list.Add("OLD00001 old", true);
    EXPECT_EQ(SearchMemos(store, "hit", list), 3);
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{"AAA00001 Taro", "AAA00001 Taro", "ZZZ00001 last"}));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.At(i).NewMark);
    EXPECT_EQ(SearchMemos(store, "nothing", list), 0);
    EXPECT_TRUE(list.Empty());
    // A text of blanks only is a valid search text.
    store.Insert(Rec("BBB00001", "b", {"two  blanks"}));
    EXPECT_EQ(SearchMemos(store, "  ", list), 1);
}

TEST(FindHandleTest, WholeTextCaseIgnored) {
    TIdStore store;
    store.Insert(Rec("AAA00001", "Taro"));
    store.Insert(Rec("AAA00002", "\x82\x60\x82\x61")); // full-width "ＡＢ"
    store.Insert(Rec("AAA00003", "taro"));
    EXPECT_EQ(store.HandleAt(FindHandle(store, "TARO"))->Rec.ID(), "AAA00001");
    EXPECT_EQ(FindHandle(store, "Taro "), -1); // not trimmed
    EXPECT_EQ(FindHandle(store, "Tar"), -1);
    EXPECT_EQ(FindHandle(store, ""), -1);
    // Full-width letters fold too.
    EXPECT_EQ(store.HandleAt(FindHandle(store, "\x82\x81\x82\x82"))->Rec.ID(), "AAA00002");
    // A replaced handle keeps its place in the list and is still found.
    store.ReplaceHandle(store.HandleAt(0), "zzz");
    EXPECT_EQ(FindHandle(store, "ZZZ"), 0);
}

} // namespace
