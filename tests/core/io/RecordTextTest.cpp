// Records as text: what the writer escapes, and what the reader refuses, with the line and
// the words it gives.
#include "core/io/RecordText.h"

#include <gtest/gtest.h>

using namespace quorix;

namespace {

RecordTextResult Read(const std::string& text, RecordTextFormat format, bool raw = false) {
    return ReadRecordText(text, format, raw);
}

} // namespace

// Bytes that UTF-8 carries stay text; the others are escaped byte by byte, so that a reader
// never takes a lone lead byte together with the next escape's backslash.
TEST(RecordText, EscapesWhatUtf8CannotCarry) {
    struct Case {
        std::string Bytes, Tsv, TsvRaw, Json;
    } cases[] = {
        {"\x83\x5C", "ソ", "\x83\x5C", "\"ソ\""},
        {"a\tb\\", "a\\tb\\\\", "a\\tb\\\\", "\"a\\tb\\\\\""},
        {"\x83", "\\x83", "\\x83", "\"\\udc83\""},
        {"\x83\n", "\\x83\\n", "\\x83\\n", "\"\\udc83\\n\""},
        {"\x87\x90", "\\x87\\x90", "\x87\x90", "\"\\udc87\\udc90\""}, // ≒ is written 81 E0
        {"\x88\x5C", "\\x88\\x5C", "\x88\x5C", "\"\\udc88\\udc5c\""}, // no character
        {"\x80\xA0\xFF", "\\x80\\xA0\\xFF", "\x80\xA0\xFF", "\"\\udc80\\udca0\\udcff\""},
        {"\xB1\xF0\x40", "ｱ\xEE\x80\x80", "\xB1\xF0\x40", "\"ｱ\xEE\x80\x80\""},
        {std::string("\0\x1F", 2), std::string("\0\x1F", 2), std::string("\0\x1F", 2),
         "\"\\u0000\\u001F\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TsvField(c.Bytes, false), c.Tsv);
        EXPECT_EQ(TsvField(c.Bytes, true), c.TsvRaw);
        EXPECT_EQ(JsonField(c.Bytes, false), c.Json);
        for (const auto format : {RecordTextFormat::Tsv, RecordTextFormat::Json})
            for (const bool raw : {false, true}) {
                TIdRecord rec;
                rec.Set(Field::Memo1, c.Bytes);
                const std::string text = format == RecordTextFormat::Tsv
                                             ? TsvLine(rec, raw)
                                             : "[" + JsonObject(rec, raw) + "]";
                const RecordTextResult r = Read(text, format, raw);
                ASSERT_TRUE(r.Ok) << r.Message;
                ASSERT_EQ(r.Records.size(), 1u);
                EXPECT_EQ(*r.Records[0].Fields[static_cast<int>(Field::Memo1)], c.Bytes);
            }
    }
}

TEST(RecordText, RefusesWithTheLineAndWhatIsWrong) {
    const std::string ok = "ABC00001\t\t\t\t\t\t\t\t\t\t\n";
    struct Case {
        std::string Text;
        RecordTextFormat Format;
        int Line;
        std::string Message;
    } cases[] = {
        {ok + "\nABC00002\tx\n", RecordTextFormat::Tsv, 3,
         "項目の数が2です(TABで区切った11項目が必要です)"},
        {ok + ok + "ABC00002" + std::string(11, '\t') + "\n", RecordTextFormat::Tsv, 3,
         "項目の数が12です(TABで区切った11項目が必要です)"},
        {"ABC00001\t\\q\t\t\t\t\t\t\t\t\t\n", RecordTextFormat::Tsv, 1,
         "Handle: 不正なｴｽｹｰﾌﾟです: \\q"},
        {"ABC00001\t\t\t\t\t\t\t\t\t\t\\x8\n", RecordTextFormat::Tsv, 1,
         "LastPick: 不正なｴｽｹｰﾌﾟです: \\x"},
        {"ABC00001\t\t\xC3\t\t\t\t\t\t\t\t\n", RecordTextFormat::Tsv, 1,
         "Memo1: UTF-8ではないﾊﾞｲﾄ0xC3があります"},
        {"ABC00001\t\t\t\t\t\t\t\t\t€x\t\n", RecordTextFormat::Tsv, 1,
         "FirstRegist: 文字'€' (U+20AC)はCP932で保存できません"},
        {"{}", RecordTextFormat::Json, 1, "JSONの書式が間違っています('['の所に'{')"},
        {"[", RecordTextFormat::Json, 1, "JSONの書式が間違っています('{'の所にﾌｧｲﾙの終わり)"},
        {"[{}] x", RecordTextFormat::Json, 1, "JSONの書式が間違っています(ﾌｧｲﾙの終わりの所に'x')"},
        {"[\n{\"ID\": 1}]", RecordTextFormat::Json, 2, "項目\"ID\"の値が文字列ではありません"},
        {"[{\"ID\": \"a\",\n\"ID\": \"b\"}]", RecordTextFormat::Json, 2, "項目\"ID\"が2回あります"},
        {"[{\"Memo1\": \"\\ud83d\"}]", RecordTextFormat::Json, 1,
         "Memo1: JSONのｻﾛｹﾞｰﾄﾍﾟｱが欠けています"},
        {"[{\"Memo1\": \"\\ud83d\\ude00\"}]", RecordTextFormat::Json, 1,
         "Memo1: 文字'😀' (U+1F600)はCP932で保存できません"},
        {"[{\"Memo1\": \"a\nb\"}]", RecordTextFormat::Json, 1,
         "Memo1: JSONの文字列に制御文字0x0Aがあります"},
        {"[{\"Memo1\": \"\\u12\"}]", RecordTextFormat::Json, 1,
         "Memo1: JSONの\\uの後に16進数4桁がありません"},
    };
    for (const Case& c : cases) {
        const RecordTextResult r = Read(c.Text, c.Format);
        EXPECT_FALSE(r.Ok) << c.Text;
        EXPECT_TRUE(r.Records.empty()) << c.Text;
        EXPECT_EQ(r.Line, c.Line) << c.Text;
        EXPECT_EQ(r.Message, c.Message) << c.Text;
    }
    // Empty input, and blank lines and a CR before the LF, are no records and no error.
    for (const std::string& text : {std::string(), std::string("\n\r\n")})
        EXPECT_TRUE(Read(text, RecordTextFormat::Tsv).Ok);
    const RecordTextResult crlf = Read("ABC00001\tx\t\t\t\t\t\t\t\t\t\r\n", RecordTextFormat::Tsv);
    ASSERT_EQ(crlf.Records.size(), 1u);
    EXPECT_EQ(*crlf.Records[0].Fields[static_cast<int>(Field::LastPick)], "");
    EXPECT_TRUE(Read("[]", RecordTextFormat::Json).Ok);
}

TEST(RecordText, Utf8ToCp932TakesTheFormsInputMethodsType) {
    Bytes out;
    std::string why;
    ASSERT_TRUE(Utf8ToCp932("〜−ｱ", out, why));
    EXPECT_EQ(out, "\x81\x60\x81\x7C\xB1");
    EXPECT_FALSE(Utf8ToCp932("a\xE3\x81", out, why));
    EXPECT_EQ(why, "UTF-8ではないﾊﾞｲﾄ0xE3があります");
    EXPECT_FALSE(Utf8ToCp932("\xED\xA0\x80", out, why)); // a surrogate in UTF-8
    EXPECT_EQ(why, "UTF-8ではないﾊﾞｲﾄ0xEDがあります");
}
