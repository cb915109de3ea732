#include "core/convert/DosConvert.h"

#include "core/store/AtomicFile.h"
#include "core/store/IoError.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace quorix;

namespace {

using Fields = std::vector<std::string>; // the 11 fields of a record

Fields FieldsOf(const TIdRecord& r) {
    Fields f;
    for (int i = 0; i < kFieldCount; ++i)
        f.emplace_back(r.Get(static_cast<Field>(i)));
    return f;
}

// Converts `list` in memory; returns the records written after the header.
std::vector<Fields> Convert(const std::string& list) {
    MemorySource in(list);
    StringSink out;
    const StreamConvertStatus st =
        ConvertDosListStream(in, static_cast<std::int64_t>(list.size()), out);
    EXPECT_EQ(st.ReadError, 0);
    EXPECT_EQ(st.WriteError, 0);
    const std::string& bytes = out.Bytes();
    EXPECT_EQ(bytes.size() % TIdRecord::kSize, 0u);
    EXPECT_GE(bytes.size(), TIdRecord::kSize);
    TIdRecord header;
    std::memcpy(header.Bytes.data(), bytes.data(), TIdRecord::kSize);
    EXPECT_EQ(header.ID(), "v1.22");
    std::vector<Fields> recs;
    for (std::size_t off = TIdRecord::kSize; off + TIdRecord::kSize <= bytes.size();
         off += TIdRecord::kSize) {
        TIdRecord r;
        std::memcpy(r.Bytes.data(), bytes.data() + off, TIdRecord::kSize);
        recs.push_back(FieldsOf(r));
    }
    EXPECT_EQ(st.Records, static_cast<std::int64_t>(recs.size()));
    return recs;
}

Fields Rec(std::vector<std::string> set) {
    set.resize(kFieldCount);
    return set;
}

TEST(DosConvertTest, FieldRules) {
    struct Case {
        const char* Name;
        std::string List;
        std::vector<Fields> Expected;
    };
    const std::string m80(80, 'm');
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"ID only", "ABC12345", {Rec({"ABC12345"})}},
        {"13 fields: 9, 12 and 13 dropped",
         "ID\tH\t1\t2\t3\t4\t5\t6\tnine\tfirst\tlast\ttwelve\tthirteen\r\n",
         {Rec({"ID", "H", "1", "2", "3", "4", "5", "6", "", "first", "last"})}},
        {"skipped lines", "*comment\r\n\r\n\tABC\r\n *kept\r\nA\r\n", {Rec({"*kept"}), Rec({"A"})}},
        {"trim then cut",
         "ID\t   " + std::string(30, 'h') + "  \t " + m80 + "x \r",
         {Rec({"ID", std::string(24, 'h'), m80})}},
        {"ID cut to eight bytes", "ABCDEFGHIJ\tx", {Rec({"ABCDEFGH", "x"})}},
        {"inner blanks beyond the width stay cut",
         "I\tH\ta" + std::string(100, ' ') + "b\tc" + std::string(100, ' '),
         {Rec({"I", "H", "a" + std::string(79, ' '), "c"})}},
        {"blank first field gives an empty ID", "   \tTaro", {Rec({"", "Taro"})}},
        {"TAB at the end gives an empty last field", "A\t", {Rec({"A"})}},
        {"Ctrl-Z ends the file", "A\r\nB\x1a\r\nC\r\n", {Rec({"A"}), Rec({"B"})}},
        {"Ctrl-Z at a line start",
         "A\r\n\x1a"
         "B",
         {Rec({"A"})}},
        {"lone LF stays in a field, trimmed at its ends",
         "\nA\tx\ny\t\nz\n\r\n",
         {Rec({"A", "x\ny", "z"})}},
        {"LF after CR belongs to the break", "A\r\n\nB\r", {Rec({"A"}), Rec({"B"})}},
        {"CR CR LF", "A\r\r\nB", {Rec({"A"}), Rec({"B"})}},
        {"control bytes trimmed",
         std::string("\x01\x00"
                     "A\x1f",
                     4),
         {Rec({"A"})}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.List), c.Expected) << c.Name;
}

TEST(DosConvertTest, PiecesOfAnySize) {
    std::string list;
    for (int i = 0; i < 300; ++i)
        list += "ID" + std::to_string(i) + "\t  h" + std::string(i % 40, 'x') + " \t" +
                std::string(i % 97, i % 2 ? ' ' : 'm') + "end\t\tx\ty\r\n";
    std::vector<Fields> whole, bytewise;
    DosListReader a(nullptr, [&](const TIdRecord& r) {
        whole.push_back(FieldsOf(r));
        return 0;
    });
    a.Feed(list);
    a.Finish();
    DosListReader b(nullptr, [&](const TIdRecord& r) {
        bytewise.push_back(FieldsOf(r));
        return 0;
    });
    for (char c : list)
        b.Feed(BytesView(&c, 1));
    b.Finish();
    EXPECT_EQ(whole.size(), 300u);
    EXPECT_EQ(bytewise, whole);
    // Same as storing each field with StoreField.
    TIdRecord r;
    ClearWorkRecord(r);
    StoreField(r, "  h  ", 2);
    StoreField(r, "nine", 9);
    StoreField(r, "twelve", 12);
    EXPECT_EQ(FieldsOf(r), Rec({"", "h"}));
}

TEST(DosConvertTest, ProgressSteps) {
    EXPECT_EQ(DosProgressFor(0).Step, 1);
    EXPECT_EQ(DosProgressFor(65534).Step, 1);
    EXPECT_EQ(DosProgressFor(65534).Max, 65534);
    EXPECT_EQ(DosProgressFor(65535).Step, 2);
    EXPECT_EQ(DosProgressFor(65535).Max, 32767);
    EXPECT_EQ(DosProgressFor(131069).Step, 2);
    EXPECT_EQ(DosProgressFor(131070).Step, 3);
    for (std::int64_t s :
         {std::int64_t{1}, std::int64_t{65534}, std::int64_t{65535}, std::int64_t{131070},
          std::int64_t{10'000'000}, std::int64_t{4'000'000'000}})
        EXPECT_LE(DosProgressFor(s).Max, 65535) << s;

    // Lines of 9 bytes in a file of 65,535 bytes: each line adds 9 div 2 = 4.
    std::string list;
    while (list.size() + 11 <= 65535)
        list += "ABC12345\t\r\n";
    list.append(65535 - list.size(), '*');
    ASSERT_EQ(list.size(), 65535u);
    MemorySource in(list);
    StringSink out;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    ConvertDosListStream(in, 65535, out, [&](std::int64_t done, std::int64_t max) {
        calls.emplace_back(done, max);
    });
    ASSERT_EQ(calls.size(), 5957u + 1);
    EXPECT_EQ(calls[0], std::make_pair(std::int64_t{4}, std::int64_t{32767}));
    EXPECT_EQ(calls[5956].first, 4 * 5957);
    EXPECT_EQ(calls.back().first, 4 * 5957 + 8 / 2);
}

class DosConvertFileTest : public ::testing::Test {
protected:
    ~DosConvertFileTest() override { AtomicFileWriter::InjectFaultForTesting(-1, 0); }
    test::TempDir dir;
};

TEST_F(DosConvertFileTest, WritesADataFile) {
    test::WriteAll(dir.File("ID.LST"), "ABC12345\tTaro\r\n*x\r\nDEF67890\tHanako\r\n");
    const ConvertResult r = ConvertDosList(dir.File("ID.LST"), dir.File("out.dat"));
    EXPECT_TRUE(r.Ok()) << r.Message;
    EXPECT_TRUE(r.OutputWritten);
    EXPECT_EQ(r.Records, 2);
    const std::string bytes = test::ReadAll(dir.File("out.dat"));
    ASSERT_EQ(bytes.size(), 3 * TIdRecord::kSize);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x05v1.22"));
    EXPECT_EQ(bytes.substr(651, 9), std::string("\x08"
                                                "ABC12345"));
    EXPECT_EQ(bytes.substr(1302, 9), std::string("\x08"
                                                 "DEF67890"));
}

TEST_F(DosConvertFileTest, MissingInputWritesNothing) {
    const ConvertResult r = ConvertDosList(dir.File("none.lst"), dir.File("out.dat"));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Message, "変換ｴﾗｰ: " + IoErrorText(ENOENT));
    EXPECT_FALSE(r.OutputWritten);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));
    // A folder as input is refused before anything is written.
    EXPECT_FALSE(ConvertDosList(dir.Path().string(), dir.File("out.dat")).Ok());
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat")));
}

TEST_F(DosConvertFileTest, FailedWriteKeepsTheOldFile) {
    std::string list;
    for (int i = 0; i < 5000; ++i)
        list += "ABC" + std::to_string(10000 + i) + "\tTaro\r\n";
    test::WriteAll(dir.File("ID.LST"), list);
    test::WriteAll(dir.File("out.dat"), "old bytes");
    AtomicFileWriter::InjectFaultForTesting(651 * 100, ENOSPC);
    const ConvertResult r = ConvertDosList(dir.File("ID.LST"), dir.File("out.dat"));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Message, "変換ｴﾗｰ: " + IoErrorText(ENOSPC));
    EXPECT_FALSE(r.OutputWritten);
    EXPECT_EQ(test::ReadAll(dir.File("out.dat")), "old bytes");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2);
}

TEST(DosConvertStreamTest, ReadErrorKeepsRecordsBefore) {
    struct Failing : ByteSource {
        int Read(void* buf, std::size_t n, std::size_t& got) override {
            const std::string part = "A\r\nB\r\nC";
            got = std::min(n, part.size());
            std::memcpy(buf, part.data(), got);
            return EIO;
        }
        std::int64_t Size() const override { return 100; }
    } in;
    StringSink out;
    const StreamConvertStatus st = ConvertDosListStream(in, in.Size(), out);
    EXPECT_EQ(st.ReadError, EIO);
    EXPECT_EQ(st.Records, 2); // "C" had no line end when the read failed
    EXPECT_EQ(out.Bytes().size(), 3 * TIdRecord::kSize);
}

} // namespace
