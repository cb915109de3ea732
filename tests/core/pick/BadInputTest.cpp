// Binary junk, a 1 MB text, a text of only CRs and a file without a line break go through
// recognition, the log reader and the DOS list reader without harm.
#include "core/convert/DosConvert.h"
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace quorix;

namespace {

// An input and what recognition and the DOS list reader make of it where that is knowable
// (-1: random bytes, held to bounds only).
struct BadInput {
    const char* Name;
    std::string Bytes;
    int PickLines;       // result lines of recognition
    int ListRecords;     // records of the DOS list conversion
    std::string FirstId; // the first converted record's ID
};

// 1 MB of "ABCnnnnn h\xB1\xB2 " without a line break, every ID a different one.
const std::string kIdPiece = " h\xB1\xB2 ";
int IdPieces() {
    return static_cast<int>(((1 << 20) + 8 + kIdPiece.size() - 1) / (8 + kIdPiece.size()));
}

std::vector<BadInput> Inputs() {
    std::string junk(1 << 20, '\0');
    unsigned seed = 1;
    for (char& c : junk) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    std::string ids;
    while (ids.size() < (1 << 20))
        ids += "ABC" + std::to_string(10000 + ids.size() % 90000) + kIdPiece;
    return {{"junk", junk, -1, -1, ""},
            // One line: every ID new with the handle after it; one record, the whole line
            // its first field, cut to the ID's eight bytes.
            {"1 MB of IDs without a line break", ids, IdPieces(), 1, "ABC10000"},
            // Only empty lines.
            {"only CRs", std::string(1 << 20, '\r'), 0, 0, ""},
            // A lone LF is text: one line of blanks, a record with an empty ID.
            {"only LFs", std::string(1 << 20, '\n'), 0, 1, ""},
            // Ctrl-Z ends the file before any line.
            {"only Ctrl-Z", std::string(1000, '\x1a'), 0, 0, ""}};
}

TEST(BadInputTest, Recognition) {
    TIdStore store;
    for (const auto& in : Inputs()) {
        ResultList list;
        std::size_t lines = 0;
        Checking(in.Bytes, store, list, [&](std::size_t, std::size_t) { ++lines; });
        EXPECT_GE(lines, 1u) << in.Name;
        if (in.PickLines < 0) {
            EXPECT_LE(list.Count(), static_cast<int>(in.Bytes.size() / 9)) << in.Name;
            continue;
        }
        EXPECT_EQ(list.Count(), in.PickLines) << in.Name;
        for (int i = 0; i < list.Count(); ++i) {
            const ResultLineView line = list.At(i);
            EXPECT_TRUE(line.NewMark) << in.Name << " line " << i;
            EXPECT_EQ(line.Text.substr(0, 3), "ABC") << in.Name << " line " << i;
            EXPECT_EQ(line.Text.substr(8), " h\xB1\xB2") << in.Name << " line " << i;
            if (i > 0) {
                EXPECT_LT(list.IdAt(i - 1), list.IdAt(i)) << in.Name << " line " << i;
            }
        }
    }
}

TEST(BadInputTest, LogReader) {
    TIdStore store;
    for (const auto& in : Inputs()) {
        MemorySource src(in.Bytes);
        LogText log;
        EXPECT_EQ(ReadLogText(src, log).Status, IoStatus::Ok) << in.Name;
        EXPECT_LE(log.LineCount(), in.Bytes.size()) << in.Name;
        ResultList list;
        PickFromLog(log, store, list);
        EXPECT_EQ(list.Count(), 0) << in.Name;
    }
}

TEST(BadInputTest, DosList) {
    for (const auto& in : Inputs()) {
        MemorySource src(in.Bytes);
        StringSink out;
        const ConvertResult st =
            ConvertDosListStream(src, static_cast<std::int64_t>(in.Bytes.size()), out);
        EXPECT_EQ(st.Status, IoStatus::Ok) << in.Name;
        EXPECT_EQ(out.Bytes().size(), (st.Records + 1) * TIdRecord::kSize) << in.Name;
        if (in.ListRecords < 0) {
            // One record per line at most, so the output stays in proportion to the input.
            EXPECT_LE(st.Records, static_cast<std::int64_t>(in.Bytes.size())) << in.Name;
            continue;
        }
        EXPECT_EQ(st.Records, in.ListRecords) << in.Name;
        if (st.Records > 0 && out.Bytes().size() >= 2 * TIdRecord::kSize) {
            TIdRecord first;
            std::memcpy(first.Bytes.data(), out.Bytes().data() + TIdRecord::kSize,
                        TIdRecord::kSize);
            EXPECT_EQ(first.ID(), in.FirstId) << in.Name;
            EXPECT_EQ(first.Handle(), "") << in.Name;
        }
    }
}

} // namespace
