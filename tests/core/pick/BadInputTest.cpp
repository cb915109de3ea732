// Binary junk, a 1 MB text, a text of only CRs and a file without a line break go through
// recognition, the log reader and the DOS list reader without harm.
#include "core/convert/DosConvert.h"
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorix;

namespace {

std::vector<std::pair<const char*, std::string>> Inputs() {
    std::string junk(1 << 20, '\0');
    unsigned seed = 1;
    for (char& c : junk) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    std::string ids;
    while (ids.size() < (1 << 20))
        ids += "ABC" + std::to_string(10000 + ids.size() % 90000) + " h\xB1\xB2 ";
    return {{"junk", junk},
            {"1 MB of IDs without a line break", ids},
            {"only CRs", std::string(1 << 20, '\r')},
            {"only LFs", std::string(1 << 20, '\n')},
            {"only Ctrl-Z", std::string(1000, '\x1a')}};
}

TEST(BadInputTest, Recognition) {
    TIdStore store;
    for (const auto& [name, bytes] : Inputs()) {
        ResultList list;
        std::size_t lines = 0;
        Checking(bytes, store, list, [&](std::size_t, std::size_t) { ++lines; });
        EXPECT_GE(lines, 1u) << name;
        EXPECT_LE(list.Count(), static_cast<int>(bytes.size() / 9)) << name;
    }
}

TEST(BadInputTest, LogReader) {
    TIdStore store;
    for (const auto& [name, bytes] : Inputs()) {
        MemorySource src(bytes);
        LogText log;
        EXPECT_EQ(ReadLogText(src, log).Status, IoStatus::Ok) << name;
        EXPECT_LE(log.LineCount(), bytes.size()) << name;
        ResultList list;
        PickFromLog(log, store, list);
        EXPECT_EQ(list.Count(), 0) << name;
    }
}

TEST(BadInputTest, DosList) {
    for (const auto& [name, bytes] : Inputs()) {
        MemorySource src(bytes);
        StringSink out;
        const StreamConvertStatus st =
            ConvertDosListStream(src, static_cast<std::int64_t>(bytes.size()), out);
        EXPECT_EQ(st.ReadError, 0) << name;
        // One record per line at most, so the output stays in proportion to the input.
        EXPECT_EQ(out.Bytes().size(), (st.Records + 1) * TIdRecord::kSize) << name;
        EXPECT_LE(st.Records, static_cast<std::int64_t>(bytes.size())) << name;
    }
}

} // namespace
