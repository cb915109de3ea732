#include "core/settings/IniFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace quorix;

namespace {

// The bytes of a literal, NUL bytes included.
template <std::size_t N> std::string B(const char (&s)[N]) {
    return std::string(s, N - 1);
}

const std::string kSample = B("top=before any section\n"
                              "; a comment=not a key\n"
                              "[Title]\n"
                              "  memo1  =  First  \n"
                              "memo2='single'\n"
                              "memo3=\"double\"\n"
                              "memo4=\"only one pair\"\"\n"
                              "memo5=\"mismatched'\n"
                              "memo1=second copy\n"
                              "empty=\n"
                              "[ Window ]  trailing\r\n"
                              "Small=1\r\n"
                              "[broken\n"
                              "after=broken\n"
                              "[a]b]\n"
                              "x=in a]b\n"
                              "[title]\n"
                              "memo9=later section of the same name\n"
                              "nul=a\0b\n"
                              "last=no line break");

} // namespace

TEST(IniFileRead, SectionsKeysBlanksAndQuotes) {
    const IniFile ini(kSample);
    struct Case {
        const char* Section;
        const char* Key;
        std::optional<std::string> Want;
    } cases[] = {
        {"Title", "memo1", "First"}, // blanks dropped, the first of two copies
        {"TITLE", "MEMO1", "First"}, // sections and keys match without case
        {"Title", "memo2", "single"},
        {"Title", "memo3", "double"},
        {"Title", "memo4", "only one pair\""},
        {"Title", "memo5", "\"mismatched'"},
        {"Title", "empty", ""},
        {"Title", "top", std::nullopt},         // keys before any section belong to none
        {"Title", "; a comment", std::nullopt}, // comments are no keys
        {"Window", "small", "1"},               // CRLF, blanks inside the brackets
        {"broken", "after", std::nullopt},      // "[" without "]" opens no section
        {"Window", "after", "broken"},
        {"a]b", "x", "in a]b"}, // the name runs to the last "]"
        {"Title", "memo9", "later section of the same name"},
        {"Title", "last", "no line break"},
        {"Nope", "memo1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.Read(c.Section, c.Key), c.Want) << c.Section << "/" << c.Key;
    EXPECT_EQ(ini.Read("title", "nul"), std::string("a\0b", 3));
}

TEST(IniFileRead, AReaderSeesAtMost1023BytesOfAValue) {
    const std::string longValue(2000, 'v');
    const IniFile ini("[s]\nlong=" + longValue + "\nquoted=\"" + std::string(1023, 'q') +
                      "\"\nexact=" + std::string(1023, 'e') + "\n");
    EXPECT_EQ(ini.Read("s", "long"), std::string(1023, 'v'));
    // The quotes go first, so a 1023-byte text in quotes is seen whole.
    EXPECT_EQ(ini.Read("s", "quoted"), std::string(1023, 'q'));
    EXPECT_EQ(ini.Read("s", "exact"), std::string(1023, 'e'));
}

TEST(IniFileWrite, ChangesOnlyTheLineOfTheKey) {
    const std::string before = "; settings\n"
                               "[Title]\n"
                               "  Memo1 = old value\n"
                               "unknown=kept\n"
                               "\n"
                               "; about the next section\n"
                               "[Other]\n"
                               "memo1=not this one\n";
    struct Case {
        const char* Name;
        std::string Start;
        const char* Section;
        const char* Key;
        const char* Value;
        std::string Want;
    } cases[] = {
        {"existing key keeps its spelling", before, "title", "memo1", "new",
         "; settings\n[Title]\n  Memo1 =new\nunknown=kept\n\n; about the next section\n"
         "[Other]\nmemo1=not this one\n"},
        {"new key after the section's last entry", before, "Title", "memo2", "two",
         "; settings\n[Title]\n  Memo1 = old value\nunknown=kept\nmemo2=two\n\n"
         "; about the next section\n[Other]\nmemo1=not this one\n"},
        {"new section at the end", before, "Window", "Small", "1",
         before + "\n[Window]\nSmall=1\n"},
        {"empty file", "", "s", "k", "v", "[s]\nk=v\n"},
        {"CRLF file keeps CRLF", "[a]\r\nx=1\r\n", "a", "y", "2", "[a]\r\nx=1\r\ny=2\r\n"},
        {"CRLF new section", "[a]\r\nx=1\r\n", "b", "y", "2", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n"},
        {"CRLF line replaced", "[a]\r\nx=1\r\nz=3", "a", "x", "9", "[a]\r\nx=9\r\nz=3"},
        {"no line break at the end", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2\n"},
        {"no line break, new section", "[a]\nx=1", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n"},
        {"section header only", "[a]", "a", "y", "2", "[a]\ny=2\n"},
        {"first of two sections of a name", "[a]\nx=1\n[b]\n[A]\nz=1\n", "a", "y", "2",
         "[a]\nx=1\ny=2\n[b]\n[A]\nz=1\n"},
        {"key of a later section of the name", "[a]\nx=1\n[b]\n[A]\nz=1\n", "a", "z", "2",
         "[a]\nx=1\n[b]\n[A]\nz=2\n"},
        {"line breaks in a value become blanks", "", "s", "k", "a\r\nb\n[x]", "[s]\nk=a  b [x]\n"},
        {"NUL bytes and junk stay", B("\0junk\n[s]\nk=1\n\xff\n"), "s", "k", "2",
         B("\0junk\n[s]\nk=2\n\xff\n")},
    };
    for (const auto& c : cases) {
        IniFile ini(c.Start);
        ini.Write(c.Section, c.Key, c.Value);
        EXPECT_EQ(ini.Content(), c.Want) << c.Name;
        if (std::string(c.Value).find_first_of("\r\n") == std::string::npos) {
            EXPECT_EQ(ini.Read(c.Section, c.Key), c.Value) << c.Name;
        }
    }
}

TEST(IniFileDisk, LoadAndSaveKeepTheBytes) {
    test::TempDir dir;
    const std::string path = dir.File("a.ini");
    IniFile ini;
    EXPECT_EQ(ini.Load(path).Error, ENOENT);
    const std::string bytes = B("[s]\r\nk=\x82\xa0\0\r\n");
    test::WriteAll(path, bytes);
    ASSERT_TRUE(ini.Load(path).Ok());
    EXPECT_EQ(ini.Content(), bytes);
    ini.Write("s", "n", "1");
    ASSERT_TRUE(ini.Save(path).Ok());
    EXPECT_EQ(test::ReadAll(path), bytes + "n=1\r\n");
    EXPECT_EQ(ini.Load(dir.Path().string()).Error, EISDIR);
    EXPECT_EQ(ini.Load("/dev/zero").Error, EINVAL); // never read without end
    EXPECT_TRUE(ini.Content().empty());
}
