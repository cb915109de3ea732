#include "core/pick/ResultList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorix;
using quorix::test::Texts;

namespace {

TEST(ResultListTest, SortedCaseIgnoredWithoutDuplicates) {
    ResultList l;
    EXPECT_GE(l.Add("XYZ00001 b", true), 0);
    EXPECT_GE(l.Add("ABC12345 Taro", true), 0);
    EXPECT_EQ(l.Add("abc12345 TARO", false), -1);
    EXPECT_GE(l.Add("ABC12345 _x", false), 0); // "_" sorts before letters
    EXPECT_GE(l.Add("ABC12345 ", false), 0);
    EXPECT_EQ(Texts(l), (std::vector<std::string>{"ABC12345 ", "ABC12345 _x", "ABC12345 Taro",
                                                  "XYZ00001 b"}));
    EXPECT_EQ(l.Find("abc12345 taro"), 2);
    EXPECT_EQ(l.Find("ABC12345 Tar"), -1);
    EXPECT_TRUE(l.At(2).NewMark);
    l.ClearMark(2);
    EXPECT_FALSE(l.At(2).NewMark);
    l.ClearMark(99); // out of range: nothing
}

TEST(ResultListTest, ColumnsOfALine) {
    EXPECT_EQ(ResultList::LineId("ABC12345 Taro"), "ABC12345");
    EXPECT_EQ(ResultList::LineHandle("ABC12345 Taro"), "Taro");
    EXPECT_EQ(ResultList::LineHandle("ABC12345 "), "");
    EXPECT_EQ(ResultList::LineHandle("ABC12345 @HP"), "@HP");
    EXPECT_EQ(ResultList::LineId("AB"), "AB");
    EXPECT_EQ(ResultList::LineHandle("AB"), "");
}

TEST(ResultListTest, BatchActsLikeAddingInTurn) {
    const std::vector<std::pair<std::string, bool>> lines = {
        {"B 1", true}, {"a 2", false}, {"b 1", false},      {"A 2", true},
        {"C", true},   {"b 1", true},  {"\x82\x60x", true}, {"\x82\x81X", false}};
    for (bool keepEqual : {false, true}) {
        ResultList one, batch;
        one.Add("a 2", true);
        batch.Add("a 2", true);
        ResultBatch b;
        for (const auto& [text, mark] : lines) {
            keepEqual ? one.AddKeepingEqual(text, mark) : one.Add(text, mark);
            b.Add(text, mark);
        }
        batch.AddBatch(b, keepEqual);
        ASSERT_EQ(Texts(batch), Texts(one)) << keepEqual;
        for (int i = 0; i < one.Count(); ++i)
            EXPECT_EQ(batch.At(i).NewMark, one.At(i).NewMark) << i;
    }
}

TEST(ResultListTest, ObserverSeesChanges) {
    struct Spy : ResultListObserver {
        std::vector<std::string> Events;
        void BeforeInsert(int pos) override { Events.push_back("insert " + std::to_string(pos)); }
        void BeforeReset() override { Events.push_back("reset"); }
        void MarkChanged(int pos) override { Events.push_back("mark " + std::to_string(pos)); }
    } spy;
    ResultList l;
    l.SetObserver(&spy);
    l.Add("B", true);
    l.Add("A", true);
    l.Add("a", true);
    l.ClearMark(1);
    ResultBatch b;
    b.Add({"C", "", "D"}, true);
    l.AddBatch(b, false);
    EXPECT_EQ(l.At(2).Text, "CD");
    l.Clear();
    EXPECT_EQ(spy.Events,
              (std::vector<std::string>{"insert 0", "insert 0", "mark 1", "reset", "reset"}));
}

} // namespace
