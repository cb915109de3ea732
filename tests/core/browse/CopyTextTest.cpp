#include "core/browse/CopyText.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorix;

namespace {

TIdRecord Short() {
    TIdRecord r;
    r.Set(Field::ID, "ABC12345");
    r.Set(Field::Handle, " Taro ");
    for (int m = 1; m <= 7; ++m)
        r.Set(MemoField(m), "m" + std::to_string(m));
    r.Set(Field::FirstRegist, "2026/01/02 3:04:05");
    r.Set(Field::LastPick, "2026/01/02 3:04:06");
    return r;
}

TEST(CopyTextTest, EveryTag) {
    const TIdRecord r = Short();
    EXPECT_EQ(CopyText(r, 0), "ABC12345  Taro ");
    EXPECT_EQ(CopyText(r, 1), "ABC12345");
    EXPECT_EQ(CopyText(r, 2), " Taro ");
    for (int tag = 3; tag <= 9; ++tag)
        EXPECT_EQ(CopyText(r, tag), "m" + std::to_string(tag - 2));
    EXPECT_EQ(CopyText(r, 10), "ABC12345\r\n Taro \r\nm1\r\nm2\r\nm3\r\nm4\r\nm5\r\nm6\r\nm7\r\n");
    EXPECT_EQ(CopyText(r, 11), "");
    EXPECT_EQ(CopyText(r, -1), "");
}

TEST(CopyTextTest, EmptyFieldsAndTheCut) {
    TIdRecord r;
    r.Set(Field::ID, "ABC12345");
    EXPECT_EQ(CopyText(r, 0), "ABC12345 ");
    EXPECT_EQ(CopyText(r, 2), "");
    EXPECT_EQ(CopyText(r, 10), "ABC12345\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

    r.Set(Field::Handle, std::string(24, 'h'));
    for (int m = 1; m <= 7; ++m)
        r.Set(MemoField(m), std::string(80, static_cast<char>('0' + m)));
    const std::string all = CopyText(r, 10);
    ASSERT_EQ(all.size(), 255u);
    // 8 + 2 + 24 + 2 + 82 + 82 = 200 bytes, then 55 bytes of Memo3.
    EXPECT_EQ(all.substr(200), std::string(55, '3'));
    // The cut falls on bytes, inside a double-byte character if need be.
    std::string fullWidth;
    for (int i = 0; i < 40; ++i)
        fullWidth += "\x82\x60"; // "Ａ"
    r.Set(Field::Memo3, fullWidth);
    EXPECT_EQ(CopyText(r, 10).back(), '\x82');
}

} // namespace
