// The tables of recognition pinned whole, not by samples: the class of every byte value
// around an ID and after it, and every column of each log layout. A change of any one entry
// fails here.
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorix;

namespace {

// The bytes that may open a proposed handle: TAB, CR, space and the signs
// ! " # $ % & ' ( ) * + , - . / : ; < = > ? [ \ ] ^ _
bool HandleSeparator(int b) {
    static const std::string kSeparators = "\t\r !\"#$%&'()*+,-./:;<=>?[\\]^_";
    return b != 0 && kSeparators.find(static_cast<char>(b)) != std::string::npos;
}

bool LeadByte(int b) {
    return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
}

bool LetterOrDigit(int b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

} // namespace

TEST(WholeTables, EveryByteAroundAnId) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        const std::string byte(1, static_cast<char>(b));
        // Before the ID: a letter or digit joins it to a longer run; a lead byte makes one
        // character of itself and the letter A; a zero byte ends the text before it.
        EXPECT_EQ(FindIds("x" + byte + "ABC12345").size(),
                  (b == 0 || LetterOrDigit(b) || LeadByte(b)) ? 0u : 1u);
        // After it: a letter or digit joins it; anything else (a zero byte ends the text
        // there) leaves it whole.
        EXPECT_EQ(FindIds("ABC12345" + byte + "x").size(), LetterOrDigit(b) ? 0u : 1u);
    }
}

TEST(WholeTables, EveryByteOpeningAProposedHandle) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(testing::Message() << "byte " << b);
        const std::string byte(1, static_cast<char>(b));
        std::string expected;
        if (HandleSeparator(b))
            expected = (b <= 32) ? "Taro" : byte + "Taro"; // blanks are trimmed
        EXPECT_EQ(TempHandleGet("ABC12345" + byte + "Taro"), expected);
    }
}

// Each layout as documented: the column of the first slash, the ID's first column (eight
// columns), the handle's columns (none for layout 3).
TEST(WholeTables, EveryColumnOfEachLogLayout) {
    struct Layout {
        int Slash, IdFrom, HandleFrom, HandleTo;
    };
    const Layout layouts[] = {{43, 23, 5, 22}, {6, 13, 23, 39}, {9, 24, 0, 0}};
    constexpr int kWidth = 64;
    for (int n = 0; n < 3; ++n) {
        const Layout& l = layouts[n];
        SCOPED_TRACE(testing::Message() << "layout " << n + 1);
        // Columns not read hold '-', the handle columns letters, the ID "ABC12345".
        std::string base(kWidth, '-');
        base[static_cast<std::size_t>(l.Slash - 1)] = '/';
        for (int c = l.HandleFrom; c && c <= l.HandleTo; ++c)
            base[static_cast<std::size_t>(c - 1)] = static_cast<char>('a' + (c % 26));
        base.replace(static_cast<std::size_t>(l.IdFrom - 1), 8, "ABC12345");
        const std::string handle =
            l.HandleFrom ? base.substr(static_cast<std::size_t>(l.HandleFrom - 1),
                                       static_cast<std::size_t>(l.HandleTo - l.HandleFrom + 1))
                         : std::string();
        const LogCheckResult r = LogCheck(base);
        ASSERT_EQ(r.Layout, n + 1);
        EXPECT_EQ(r.ID, "ABC12345");
        EXPECT_EQ(r.Handle, handle);

        for (int c = 1; c <= kWidth; ++c) {
            SCOPED_TRACE(testing::Message() << "column " << c);
            // A sign that is no slash in column c: only the ID's and the handle's columns
            // are read.
            std::string line = base;
            line[static_cast<std::size_t>(c - 1)] = '#';
            const LogCheckResult changed = LogCheck(line);
            if (c == l.Slash || (c >= l.IdFrom && c < l.IdFrom + 8)) {
                EXPECT_EQ(changed.Layout, 0);
                EXPECT_EQ(changed.ID, "");
            } else if (l.HandleFrom && c >= l.HandleFrom && c <= l.HandleTo) {
                std::string h = handle;
                h[static_cast<std::size_t>(c - l.HandleFrom)] = '#';
                EXPECT_EQ(changed.Layout, n + 1);
                EXPECT_EQ(changed.Handle, h);
            } else {
                EXPECT_EQ(changed.Layout, n + 1);
                EXPECT_EQ(changed.ID, "ABC12345");
                EXPECT_EQ(changed.Handle, handle);
            }
            // The first slash in column c instead: this layout only in its own column.
            if (c != l.Slash && (c < l.IdFrom || c >= l.IdFrom + 8)) {
                std::string moved = base;
                moved[static_cast<std::size_t>(l.Slash - 1)] = '-';
                moved[static_cast<std::size_t>(c - 1)] = '/';
                EXPECT_NE(LogCheck(moved).Layout, n + 1);
            }
        }
    }
}
