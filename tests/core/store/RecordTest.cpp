// Records made field by field and then copied out whole: the way the data file, the
// conversion and the tests make them. Every length byte and every text byte must arrive.
#include "core/convert/DosList.h"
#include "core/store/DataFile.h"
#include "core/store/IdRecord.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace quorix;
using quorix::test::RecordBytes;

namespace {

std::string Whole(const TIdRecord& r) {
    return std::string(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
}

// A fresh record with every field set, in the given order, then copied out whole.
std::string MadeInOrder(const std::vector<std::pair<Field, std::string>>& fields) {
    TIdRecord r;
    for (const auto& [f, text] : fields)
        r.Set(f, text);
    return Whole(r);
}

// Fresh records with fixed fields set one after another, as the data file's and the tests'
// makers do: the calls are inlined with their field numbers known.
std::string Stamps(const std::string& first, const std::string& last) {
    TIdRecord r;
    r.Set(Field::FirstRegist, first);
    r.Set(Field::LastPick, last);
    return Whole(r);
}

std::string EveryField(const std::vector<std::string>& v) {
    TIdRecord r;
    r.Set(Field::ID, v[0]);
    r.Set(Field::Handle, v[1]);
    r.Set(Field::Memo1, v[2]);
    r.Set(Field::Memo2, v[3]);
    r.Set(Field::Memo3, v[4]);
    r.Set(Field::Memo4, v[5]);
    r.Set(Field::Memo5, v[6]);
    r.Set(Field::Memo6, v[7]);
    r.Set(Field::Memo7, v[8]);
    r.Set(Field::FirstRegist, v[9]);
    r.Set(Field::LastPick, v[10]);
    return Whole(r);
}

// The same record written by hand: values cut to their capacities.
std::string Expected(const std::vector<std::pair<Field, std::string>>& fields) {
    std::vector<std::pair<int, std::string>> at;
    for (const auto& [f, text] : fields) {
        const FieldLayout& l = kRecordLayout[static_cast<int>(f)];
        at.emplace_back(static_cast<int>(l.Offset), text.substr(0, l.Capacity));
    }
    return RecordBytes(TIdRecord::kSize, at);
}

} // namespace

TEST(Record, FieldsSetOneByOneSurviveACopyOfTheWholeRecord) {
    const std::string sjis = "\x83\x65\x83\x58\x83\x67"; // three double-byte characters
    const std::vector<std::pair<Field, std::string>> all{
        {Field::ID, "ABC12345"},
        {Field::Handle, "h"},
        {Field::Memo1, ""},
        {Field::Memo2, std::string(80, 'x')},
        {Field::Memo3, std::string(90, 'y')}, // cut to 80
        {Field::Memo4, sjis},
        {Field::Memo5, "5"},
        {Field::Memo6, "six"},
        {Field::Memo7, "seven"},
        {Field::FirstRegist, "c"},
        {Field::LastPick, "d"},
    };
    const std::vector<std::pair<Field, std::string>> reversed(all.rbegin(), all.rend());
    const std::vector<std::pair<Field, std::string>> stamps{{Field::FirstRegist, "c"},
                                                            {Field::LastPick, "d"}};
    const std::vector<std::pair<Field, std::string>> idOnly{{Field::ID, "v1.22"}};
    for (const auto* fields : {&all, &reversed, &stamps, &idOnly})
        EXPECT_EQ(MadeInOrder(*fields), Expected(*fields));
    EXPECT_EQ(Stamps("c", "d"), Expected(stamps));
    std::vector<std::string> values;
    for (const auto& [f, text] : all)
        values.push_back(text);
    EXPECT_EQ(EveryField(values), Expected(all));
}

TEST(Record, SettingAFieldFillsTheRestOfItWithZeros) {
    TIdRecord r;
    r.Set(Field::Memo1, "a secret memo that is erased");
    r.Set(Field::Handle, "long handle");
    r.Set(Field::Memo1, "ok");
    r.Set(Field::Handle, "");
    EXPECT_EQ(Whole(r), Expected({{Field::Memo1, "ok"}}));

    // The value may be a view of the record itself: of its own field or of another.
    r.Set(Field::Memo2, "0123456789");
    r.Set(Field::Memo2, r.Memo(2).substr(3, 4));
    r.Set(Field::FirstRegist, "2001/01/01 1:00:00");
    r.Set(Field::LastPick, r.FirstRegist());
    EXPECT_EQ(Whole(r), Expected({{Field::Memo1, "ok"},
                                  {Field::Memo2, "3456"},
                                  {Field::FirstRegist, "2001/01/01 1:00:00"},
                                  {Field::LastPick, "2001/01/01 1:00:00"}}));
}

TEST(Record, OldLayoutsWidenIntoWholeFields) {
    const std::string stamp = "1999/12/31 0:00:00";
    // The 626-byte layout is kept byte for byte, stray bytes after a value included, and gains
    // LastPick from FirstRegist.
    std::string rec626 = RecordBytes(626, {{0, "ABC12345"}, {9, "han"}, {601, stamp}});
    rec626[20] = 'z';
    const std::string want626 = rec626 + RecordBytes(25, {{0, stamp}});
    EXPECT_EQ(Whole(ConvertRecord(reinterpret_cast<const unsigned char*>(rec626.data()), 626)),
              want626);

    // The 234-byte layout's 24-byte memos move to 80-byte fields; nothing else is carried.
    std::string rec234 = RecordBytes(
        234, {{0, "DEF12345"}, {9, "old"}, {34, "memo1"}, {184, "memo7"}, {209, stamp}});
    rec234[50] = 'z';
    EXPECT_EQ(Whole(ConvertRecord(reinterpret_cast<const unsigned char*>(rec234.data()), 234)),
              Expected({{Field::ID, "DEF12345"},
                        {Field::Handle, "old"},
                        {Field::Memo1, "memo1"},
                        {Field::Memo7, "memo7"},
                        {Field::FirstRegist, stamp},
                        {Field::LastPick, stamp}}));
}

TEST(Record, TheConversionsWorkRecordIsWholeForEveryLine) {
    std::vector<std::string> got;
    DosListReader reader(nullptr, [&](const TIdRecord& r) {
        got.push_back(Whole(r));
        return 0;
    });
    reader.Feed("ABC12345\tTaro\tm1\t\t\t\t\tm6\tdropped\t2001/01/01\t2002/02/02\r\n"
                "DEF67890\tH\r\n");
    reader.Finish();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Expected({{Field::ID, "ABC12345"},
                                {Field::Handle, "Taro"},
                                {Field::Memo1, "m1"},
                                {Field::Memo6, "m6"},
                                {Field::FirstRegist, "2001/01/01"},
                                {Field::LastPick, "2002/02/02"}}));
    // Nothing of the longer line before it stays behind.
    EXPECT_EQ(got[1], Expected({{Field::ID, "DEF67890"}, {Field::Handle, "H"}}));
}
