#include "core/text/CaseFold.h"

#include <gtest/gtest.h>

using namespace quorix;

TEST(CaseFold, FoldsAsciiAndDoubleByteCapitalsOnly) {
    struct Case {
        const char* In;
        const char* Folded;
    } cases[] = {
        {"ABC12345", "abc12345"},
        {"\x82\x60\x82\x79", "\x82\x81\x82\x9A"}, // full-width A, Z -> a, z
        {"\x83\x9F\x83\xB6", "\x83\xBF\x83\xD6"}, // Greek Alpha, Omega
        {"\x84\x40\x84\x4E", "\x84\x70\x84\x7E"}, // Cyrillic A .. N
        {"\x84\x4F\x84\x60", "\x84\x80\x84\x91"}, // Cyrillic O .. Ya (skips 7F)
        {"\x83\x41", "\x83\x41"},                 // katakana A: trail 41 is not 'A'
        {"\x83\x5A", "\x83\x5A"},                 // trail byte 5A is not 'Z'
        {"\xB1\xB2", "\xB1\xB2"},                 // half-width katakana untouched
        {"A\x83", "a\x83"},                       // a cut lead byte at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldCase(c.In), c.Folded) << c.In;
}

TEST(CaseFold, KatakanaNeverEqualsAnotherCharacter) {
    // "ア" (83 41) against "ダ" (83 5F) and against "a" folded pairs.
    EXPECT_FALSE(EqualFolded("\x83\x41", "\x83\x5F"));
    EXPECT_FALSE(EqualFolded("\x83\x41", "\x83\x61"));
    EXPECT_TRUE(EqualFolded("\x82\x60", "\x82\x81")); // full-width A equals a
    EXPECT_TRUE(EqualFolded("abc12345", "ABC12345"));
}

TEST(CaseFold, OrderPutsSignsBetweenZAndaBeforeLetters) {
    EXPECT_LT(CompareFolded("_x", "a"), 0);
    EXPECT_LT(CompareFolded("_x", "A"), 0);
    EXPECT_GT(CompareFolded("b", "A"), 0);
    EXPECT_LT(CompareFolded("ab", "abc"), 0);
    EXPECT_EQ(CompareFolded("", ""), 0);
    // ASCII sorts before double-byte text, and high bytes compare unsigned.
    EXPECT_LT(CompareFolded("z", "\x82\x60"), 0);
}

TEST(CaseFold, CompareAgreesWithBytewiseOrderOfFoldedText) {
    const char* texts[] = {"ABC",      "abd", "_",     "\x83\x41",  "\x83\x5F", "\x82\x60",
                           "\x82\x81", "",    "A\x83", "a\x83\x41", "Zz",       "\xB1"};
    for (const char* a : texts)
        for (const char* b : texts) {
            const int expected = FoldCase(a).compare(FoldCase(b));
            const int got = CompareFolded(a, b);
            EXPECT_EQ(expected < 0, got < 0) << a << " vs " << b;
            EXPECT_EQ(expected == 0, got == 0) << a << " vs " << b;
        }
}
