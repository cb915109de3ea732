#include "core/text/LineBreaks.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorix;

TEST(LineBreaks, BareLineFeedsBecomeCrLfBeforeTheCut) {
    struct Case {
        const char* Name;
        std::string In;
        std::size_t Limit;
        std::string Out;
    };
    const Case cases[] = {
        {"CR LF stays", "a\r\nb\r\n", 100, "a\r\nb\r\n"},
        {"LF", "a\nb\n", 100, "a\r\nb\r\n"},
        {"CR alone stays", "a\rb\r", 100, "a\rb\r"},
        {"mixed", "a\nb\r\nc\rd\n\ne", 100, "a\r\nb\r\nc\rd\r\n\r\ne"},
        {"LF first", "\nab", 100, "\r\nab"},
        {"CR then two LFs", "a\r\n\n", 100, "a\r\n\r\n"},
        {"the limit counts the converted text", "ab\ncd", 4, "ab\r\n"},
        {"LF at the cut leaves its CR", "abc\nd", 4, "abc\r"},
        {"CR LF at the cut", "abc\r\nd", 4, "abc\r"},
        {"under the limit", "a\nb", 3, "a\r\n"},
        {"double-byte text keeps its bytes", "\x83\x41\n\x82\xa0", 100, "\x83\x41\r\n\x82\xa0"},
        {"empty", "", 100, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CrLfLineBreaks(c.In, c.Limit), c.Out) << c.Name;
}

TEST(LineBreaks, CrLfBecomesLfForPasting) {
    struct Case {
        std::string In;
        std::string Out;
    };
    const Case cases[] = {
        {"XYZ12345\r\nTaro\r\n", "XYZ12345\nTaro\n"},
        {"a\rb\nc\r\r\n", "a\rb\nc\r\n"},
        {"ends with CR\r", "ends with CR\r"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LfLineBreaks(c.In), c.Out) << c.In;
}
