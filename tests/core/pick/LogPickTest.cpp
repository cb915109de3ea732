#include "core/pick/LogPick.h"

#include "core/pick/Checking.h"
#include "core/text/LineBreaks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace quorix;

namespace {

using Lines = std::vector<std::pair<std::string, bool>>;

const std::string kLayout1 =
    "0001Taro" + std::string(14, ' ') + "ABC12345" + std::string(10, ' ') + "97/01/05 12:34";
const std::string kLayout2 = "12-34/xxxxxxDEF67890  Hanako";
const std::string kLayout3 = "12:34:56/" + std::string(14, ' ') + "XYZ00001";

std::vector<std::string> LinesOf(const std::string& bytes) {
    LogText t;
    t.Assign(bytes);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < t.LineCount(); ++i)
        out.emplace_back(t.Line(i));
    return out;
}

class LogPickTest : public ::testing::Test {
protected:
    LogPickTest() {
        TIdRecord r;
        r.Set(Field::ID, "DEF67890");
        r.Set(Field::Handle, "Stored");
        store.Insert(r);
    }
    Lines Pick(const std::string& bytes) {
        LogText t;
        t.Assign(bytes);
        ResultList list;
        PickFromLog(t, store, list);
        Lines out;
        for (int i = 0; i < list.Count(); ++i)
            out.emplace_back(list.At(i).Text, list.At(i).NewMark);
        return out;
    }
    TIdStore store;
};

// Bytes taken from the heap while `f` runs and its results live (glibc's count; 0 under a
// sanitizer's allocator, which keeps its own).
template <typename F> long HeapGrowth(F&& f) {
    const long before = static_cast<long>(mallinfo2().uordblks);
    auto keep = f();
    const long after = static_cast<long>(mallinfo2().uordblks);
    return after - before;
}

TEST(LogTextTest, MemoryStaysNearTheFileSizeWhateverItsLines) {
    const std::size_t size = 8u << 20;
    for (const char* kind : {"LF", "CRLF", "lines"}) {
        std::string bytes;
        if (std::string(kind) == "LF")
            bytes.assign(size, '\n');
        else if (std::string(kind) == "CRLF")
            for (std::size_t i = 0; i < size / 2; ++i)
                bytes += "\r\n";
        else
            while (bytes.size() < size)
                bytes += kLayout1 + "\r\n";
        const std::size_t n = bytes.size();
        const long grown = HeapGrowth([&] {
            auto t = std::make_unique<LogText>();
            t->Assign(std::move(bytes));
            return t;
        });
        // The text moves in whole; finding its lines takes at most a quarter of its size more.
        EXPECT_LT(grown, static_cast<long>(n / 4)) << kind;
    }
}

TEST(LogTextTest, LinesReadInAnyOrder) {
    std::string bytes;
    std::vector<std::string> want;
    for (int i = 0; i < 1000; ++i) {
        want.push_back(i % 7 == 0 ? "" : "line" + std::to_string(i));
        bytes += want.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    LogText t;
    t.Assign(bytes);
    ASSERT_EQ(t.LineCount(), want.size());
    for (std::size_t i = want.size(); i-- > 0;)
        EXPECT_EQ(t.Line(i), want[i]) << i;
    for (const std::size_t i : {500u, 3u, 64u, 63u, 65u, 999u, 0u, 128u, 127u})
        EXPECT_EQ(t.Line(i), want[i]) << i;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(t.Line(i), want[i]) << i;
}

TEST(LogTextTest, LineBreaks) {
    EXPECT_EQ(LinesOf(""), std::vector<std::string>{});
    EXPECT_EQ(LinesOf("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(LinesOf("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(LinesOf("a\r\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(LinesOf("\n\r\r\n\r"), (std::vector<std::string>{"", "", "", ""}));
    EXPECT_EQ(LinesOf(std::string("a\nb\0c\nd", 7)), (std::vector<std::string>{"a", "b"}));
}

TEST(LogCheckTest, Layouts) {
    struct Case {
        std::string Line;
        int Layout;
        std::string Id, Handle;
    };
    const std::vector<Case> cases = {
        {kLayout1, 1, "ABC12345", "Taro"},
        {kLayout2, 2, "DEF67890", "Hanako"},
        {kLayout3, 3, "XYZ00001", ""},
        // Case is kept; the columns around the ID are not examined.
        {"12-34/xxxxxxdef67890Hanako", 2, "def67890", "nako"},
        // The handle columns of layout 2 end at column 39.
        {"12-34/xxxxxxDEF67890  " + std::string(17, 'H') + "XYZ", 2, "DEF67890",
         std::string(17, 'H')},
        {"12-34/xxxxxxDEF67890", 2, "DEF67890", ""},
        {"12-34/xxxxxxDEF6789", 0, "", ""}, // too short for the ID
        {"12:34:56/" + std::string(14, ' ') + "XYZ0000", 0, "", ""},
        {"12:34:567/" + std::string(14, ' ') + "XYZ00001", 0, "", ""}, // slash in column 10
        {"12-34/xxxxxxDEF6789X  Hanako", 0, "", ""},
        {"no slash at all ABC12345", 0, "", ""},
    };
    for (const auto& c : cases) {
        const LogCheckResult r = LogCheck(c.Line);
        EXPECT_EQ(r.Layout, c.Layout) << c.Line;
        EXPECT_EQ(r.ID, c.Id) << c.Line;
        EXPECT_EQ(r.Handle, c.Handle) << c.Line;
    }
}

TEST_F(LogPickTest, WorkedExamples) {
    EXPECT_EQ(Pick(kLayout1), (Lines{{"ABC12345 Taro", true}}));
    // A known ID shows the log's handle, not the stored one.
    EXPECT_EQ(Pick(kLayout2), (Lines{{"DEF67890 Hanako", false}}));
    EXPECT_EQ(Pick(kLayout3), (Lines{{"XYZ00001 @HP", true}}));
    EXPECT_EQ(Pick(kLayout1 + "\r\n" + kLayout1), (Lines{{"ABC12345 Taro", true}}));
    const std::string jiro = "0001Jiro" + kLayout1.substr(8);
    EXPECT_EQ(Pick(kLayout1 + "\n" + jiro),
              (Lines{{"ABC12345 Jiro", true}, {"ABC12345 Taro", true}}));
    EXPECT_EQ(Pick("12:34:567/" + std::string(14, ' ') + "ABC12345"), Lines{});
}

TEST_F(LogPickTest, MarksAndSeparators) {
    // Known ID in layout 3; a lower-case ID is judged known with case ignored and kept as it is.
    const std::string known3 = "12:34:56/" + std::string(14, ' ') + "def67890";
    EXPECT_EQ(Pick(known3 + "\r" + kLayout3 + "\n" + kLayout2 + "\r\n"),
              (Lines{{"def67890 @HP", false}, {"DEF67890 Hanako", false}, {"XYZ00001 @HP", true}}));
}

TEST_F(LogPickTest, LongLogIsExaminedWhole) {
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes += "x\n";
    bytes += kLayout3;
    LogText t;
    t.Assign(bytes);
    ResultList list;
    list.Add("OLD00001 old", true);
    std::size_t last = 0, total = 0;
    EXPECT_EQ(PickFromLog(t, store, list,
                          [&](std::size_t done, std::size_t all) {
                              last = done;
                              total = all;
                          }),
              1);
    EXPECT_EQ(list.At(0).Text, "XYZ00001 @HP");
    EXPECT_EQ(total, 70001u);
    EXPECT_EQ(last, 70001u);
}

Lines ListLines(const ResultList& list) {
    Lines out;
    for (int i = 0; i < list.Count(); ++i)
        out.emplace_back(list.At(i).Text, list.At(i).NewMark);
    return out;
}

// A text without a line of the layouts gives nothing; picked as a copied text is, its IDs
// are found anywhere, with bare LFs taken as line ends.
TEST_F(LogPickTest, TextWithoutLayoutLinesPickedAsCopiedText) {
    LogText t;
    t.Assign("chat: ABC12345 Taro\nXYZ00001 Jiro\r\n\x81\x41"
             "def67890 x\rno/slash here");
    ResultList list;
    EXPECT_EQ(PickFromLog(t, store, list), 0);
    list.Add("OLD00001 old", true);
    std::size_t done = 0, total = 0;
    EXPECT_EQ(PickLogAsText(t, store, list,
                            [&](std::size_t d, std::size_t all) {
                                done = d;
                                total = all;
                            }),
              3);
    EXPECT_EQ(
        ListLines(list),
        (Lines{{"ABC12345 Taro", true}, {"DEF67890 Stored", false}, {"XYZ00001 Jiro", true}}));
    EXPECT_EQ(total, t.ByteCount());
    EXPECT_EQ(done, total);
    // An empty text gives an empty list.
    t.Assign("");
    EXPECT_EQ(PickLogAsText(t, store, list), 0);
    EXPECT_TRUE(list.Empty());
}

// A large text is taken in pieces; lines that cross a piece's end, and every kind of line
// break there, give what the whole text gives at once.
TEST_F(LogPickTest, TextPickedInPiecesAsWhole) {
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n", "\r", "\n\n"};
    unsigned seed = 99;
    for (int n = 0; bytes.size() < 3'300'000; ++n) {
        seed = seed * 1103515245u + 12345u;
        char id[16];
        std::snprintf(id, sizeof id, "%s%05d", n % 3 ? "abc" : "QQQ", n % 40000);
        bytes += std::string((seed >> 16) % 300, n % 2 ? '-' : '\x81');
        bytes += std::string(" ") + id + " h" + std::to_string(n % 7);
        bytes += breaks[(seed >> 8) % 4];
    }
    LogText t;
    t.Assign(bytes);
    ResultList pieces, whole;
    PickLogAsText(t, store, pieces);
    Checking(CrLfLineBreaks(bytes, std::numeric_limits<std::size_t>::max()), store, whole);
    ASSERT_GT(whole.Count(), 10000);
    EXPECT_EQ(ListLines(pieces), ListLines(whole));
}

TEST(LogReadTest, Failures) {
    LogText t;
    LogReadResult r = ReadLogFile("/nonexistent/quorix.log", t);
    EXPECT_EQ(r.Status, IoStatus::NotReadable);
    EXPECT_EQ(r.Message, "ﾌｧｲﾙが読めませんでした");
    EXPECT_EQ(t.LineCount(), 0u);

    // A read that fails part-way keeps the lines read so far.
    struct Failing : ByteSource {
        int Read(void* buf, std::size_t n, std::size_t& got) override {
            const std::string part = kLayout3 + "\nAB";
            got = std::min(n, part.size());
            std::memcpy(buf, part.data(), got);
            return EIO;
        }
        std::int64_t Size() const override { return -1; }
    } failing;
    r = ReadLogText(failing, t);
    EXPECT_EQ(r.Status, IoStatus::NotReadable);
    ASSERT_EQ(t.LineCount(), 2u);
    EXPECT_EQ(t.Line(1), "AB");

    test::TempDir dir;
    test::WriteAll(dir.File("a.log"), kLayout1 + "\r\n" + kLayout2);
    r = ReadLogFile(dir.File("a.log"), t);
    EXPECT_EQ(r.Status, IoStatus::Ok);
    EXPECT_EQ(t.LineCount(), 2u);
    // A directory cannot be read as a log.
    r = ReadLogFile(dir.Path().string(), t);
    EXPECT_EQ(r.Status, IoStatus::NotReadable);
}

} // namespace
