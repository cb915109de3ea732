#include "core/pick/PickPass.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorix;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    return r;
}

class PickPassTest : public ::testing::Test {
protected:
    PickPassTest() {
        store.Insert(Rec("DEF67890", "Hanako"));
        store.Insert(Rec("AAA00001", "Ichiro"));
    }
    PickOutcome Pass(const std::string& text) { return PickPass(text, last, store, list); }
    TIdStore store;
    ResultList list;
    Bytes last;
};

TEST_F(PickPassTest, OutcomeByWhatTheTextHolds) {
    struct Case {
        const char* text;
        PickKind kind;
        int row;
        int lines;
    } cases[] = {
        {"seen def67890 today", PickKind::OneKnown, 1, 1},
        {"AAA00001", PickKind::OneKnown, 0, 1},
        {"XYZ00001 Taro", PickKind::OneNew, -1, 1},
        {"DEF67890 x\r\nDEF67890 y", PickKind::OneKnown, 1, 1}, // a known ID shows once
        {"XYZ00001 Taro\r\nXYZ00001 Jiro", PickKind::Several, -1, 2},
        {"XYZ00001 Taro DEF67890", PickKind::Several, -1, 2},
        {"no member here", PickKind::Nothing, -1, 0},
    };
    for (const Case& c : cases) {
        last.clear();
        const PickOutcome o = Pass(c.text);
        EXPECT_EQ(o.Kind, c.kind) << c.text;
        EXPECT_EQ(o.Row, c.row) << c.text;
        EXPECT_EQ(o.Lines, c.lines) << c.text;
        EXPECT_EQ(list.Count(), c.lines) << c.text;
        EXPECT_EQ(last, c.text) << "the text becomes the last handled, IDs or not";
    }
}

TEST_F(PickPassTest, SameTextOnceUntilAnotherComesBetween) {
    EXPECT_EQ(Pass("XYZ00001 Taro").Kind, PickKind::OneNew);
    list.ClearMark(0);
    EXPECT_EQ(Pass("XYZ00001 Taro").Kind, PickKind::Unchanged);
    EXPECT_FALSE(list.At(0).NewMark) << "an unchanged text leaves the list alone";
    EXPECT_EQ(Pass("no IDs").Kind, PickKind::Nothing);
    EXPECT_TRUE(list.Empty()) << "a new text without IDs empties the list";
    EXPECT_EQ(Pass("XYZ00001 Taro").Kind, PickKind::OneNew) << "changed back: a second pass";
}

TEST_F(PickPassTest, EmptyTextAndZeroByte) {
    list.Add("OLD00001 x", true);
    EXPECT_EQ(Pass("").Kind, PickKind::Unchanged);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(Pass(std::string("\0DEF67890", 9)).Kind, PickKind::Unchanged)
        << "the text ends at its first zero byte";
    EXPECT_EQ(Pass(std::string("DEF67890\0XYZ00001", 17)).Kind, PickKind::OneKnown);
    EXPECT_EQ(last, "DEF67890");
    EXPECT_EQ(Pass(std::string("DEF67890\0other", 14)).Kind, PickKind::Unchanged)
        << "what follows the zero byte is not compared";
}

TEST_F(PickPassTest, OneLineJudgedByFindIdNotByItsMark) {
    // A line left marked new whose ID has been stored since counts as known.
    list.Add("XYZ00001 Taro", true);
    store.Insert(Rec("XYZ00001", "Taro"));
    const PickOutcome o = JudgePickList(list, store);
    EXPECT_EQ(o.Kind, PickKind::OneKnown);
    EXPECT_EQ(o.Row, store.FindID("XYZ00001"));
}

} // namespace
