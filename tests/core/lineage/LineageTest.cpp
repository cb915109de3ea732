// Content hashes, the lineage records' text, the nearest common ancestor, and what a save
// records.
#include "core/lineage/MergeBase.h"
#include "core/lineage/WriterId.h"
#include "core/store/Backups.h"
#include "core/store/SaveRound.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace quorix;
using namespace quorix::test;

namespace {

TEST(ContentHash, TheSameWhateverPiecesTheBytesComeIn) {
    std::mt19937 rng(7);
    std::string bytes(5000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    for (const std::size_t len : {0u, 1u, 31u, 32u, 33u, 651u, 5000u}) {
        const std::string_view part(bytes.data(), len);
        const ContentHash whole = HashBytes(part);
        for (const std::size_t piece : {1u, 7u, 32u, 651u}) {
            ContentHasher h;
            for (std::size_t at = 0; at < len; at += piece)
                h.Update(part.data() + at, std::min(piece, len - at));
            EXPECT_EQ(h.Finish(), whole) << len << " in pieces of " << piece;
        }
    }
    // Length and content both count: a trailing zero byte, one changed bit.
    EXPECT_NE(HashBytes("x"), HashBytes(std::string("x\0", 2)));
    EXPECT_NE(HashBytes(""), HashBytes(std::string(1, '\0')));
    std::string flipped = bytes;
    flipped[4321] ^= 1;
    EXPECT_NE(HashBytes(flipped), HashBytes(bytes));
}

TEST(ContentHash, HexRoundTripAndRefusals) {
    const ContentHash h = HashBytes("abc");
    EXPECT_EQ(ContentHash::FromHex(h.Hex()), h);
    std::string upper = h.Hex();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ContentHash::FromHex(upper), h);
    for (const char* bad :
         {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
        EXPECT_FALSE(ContentHash::FromHex(bad)) << bad;
}

TEST(ContentHash, FileMatchesBytesAndOnlyRegularFilesAreRead) {
    TempDir dir;
    WriteAll(dir.File("f"), "some bytes");
    EXPECT_EQ(HashFile(dir.File("f")), HashBytes("some bytes"));
    EXPECT_FALSE(HashFile(dir.File("missing")));
    EXPECT_FALSE(HashFile(dir.Path().string()));
}

ContentHash H(int n) {
    return HashBytes("version " + std::to_string(n));
}

LineageEntry E(int v, std::vector<int> parents) {
    LineageEntry e;
    e.Version = H(v);
    for (int p : parents)
        e.Parents.push_back(H(p));
    e.Time = 1700000000 + v;
    e.Writer = "0123456789abcdef";
    return e;
}

TEST(Lineage, TextRoundTripAndDamagedLinesSkipped) {
    std::vector<LineageEntry> entries = {E(1, {}), E(2, {1}), E(3, {1, 2})};
    entries[1].Placed = FileStamp{true, 2049, 77, 1700000002, 5, 3255};
    entries[1].Held = {{H(1), "IDHANDLE.DAT.20250101-000000.000001"}};
    const std::string text = LineageBytes(entries);
    const auto back = ParseLineage(text);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].Parents, (std::vector<ContentHash>{H(1), H(2)}));
    EXPECT_EQ(back[1].Placed, entries[1].Placed);
    ASSERT_EQ(back[1].Held.size(), 1u);
    EXPECT_EQ(back[1].Held[0].Backup, "IDHANDLE.DAT.20250101-000000.000001");

    const std::string good = H(4).Hex() + "\t-\t5\t0123456789abcdef\t-\n";
    struct Row {
        const char* What;
        std::string Line;
    };
    for (const Row& row : std::vector<Row>{
             {"too few fields", H(5).Hex() + "\t-\t5\n"},
             {"a short hash", "abc\t-\t5\t0123456789abcdef\t-\n"},
             {"a parent that is no hash", H(5).Hex() + "\tzz\t5\t0123456789abcdef\t-\n"},
             {"no time", H(5).Hex() + "\t-\tx\t0123456789abcdef\t-\n"},
             {"a writer of another form", H(5).Hex() + "\t-\t5\tWRITER\t-\n"},
             {"a stamp of three parts", H(5).Hex() + "\t-\t5\t0123456789abcdef\t1.2.3\n"},
             {"a line cut short", H(5).Hex() + "\t-\t5\t0123456789abcdef\t-"},
         }) {
        const auto got = ParseLineage(std::string(kLineageMagic) + good + row.Line);
        EXPECT_EQ(got.size(), 1u) << row.What;
    }
    // A backup name that leaves the folder is dropped, the entry kept.
    const auto held =
        ParseLineage(std::string(kLineageMagic) + H(4).Hex() + "\t-\t5\t0123456789abcdef\t-\t" +
                     H(1).Hex() + "@../x\t" + H(1).Hex() + "@ok\n");
    ASSERT_EQ(held.size(), 1u);
    ASSERT_EQ(held[0].Held.size(), 1u);
    EXPECT_EQ(held[0].Held[0].Backup, "ok");
    EXPECT_TRUE(ParseLineage("not lineage\n" + good).empty());
}

TEST(Lineage, NearestCommonAncestor) {
    struct Row {
        const char* What;
        std::vector<LineageEntry> Entries;
        int A, B;
        std::vector<int> Want; // nearest first
    };
    for (const Row& row : std::vector<Row>{
             {"a chain: the older is the base", {E(1, {}), E(2, {1}), E(3, {2})}, 3, 1, {1}},
             {"diverged after 2",
              {E(1, {}), E(2, {1}), E(3, {2}), E(4, {3}), E(5, {2})},
              4,
              5,
              {2, 1}},
             {"after a merge the merge's parent on the other side",
              {E(1, {}), E(2, {1}), E(3, {1}), E(4, {2, 3}), E(5, {3})},
              4,
              5,
              {3, 1}},
             {"no shared history", {E(1, {}), E(2, {})}, 1, 2, {}},
             {"a version not recorded", {E(1, {}), E(2, {1})}, 2, 9, {}},
             {"a deletion gives back an earlier version's bytes: that is no base",
              {E(1, {}), E(2, {1}), E(3, {2}), E(2, {3}), E(4, {3})},
              2,
              4,
              {3, 2, 1}},
             {"a restore puts an older version back (a cycle)",
              {E(1, {}), E(2, {1}), E(1, {2}), E(3, {1})},
              3,
              2,
              {2, 1}},
         }) {
        // Made in the order listed.
        std::vector<LineageEntry> entries = row.Entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].Time = static_cast<std::int64_t>(i);
        const LineageGraph g = BuildLineageGraph(entries);
        std::vector<ContentHash> want;
        for (int w : row.Want)
            want.push_back(H(w));
        EXPECT_EQ(CommonAncestors(g, H(row.A), H(row.B)), want) << row.What;
    }
}

// A save records its version: the hash of the bytes written, made from the version it
// replaced (found in the backup the first time, by its stamp after that), held by that backup.
TEST(Lineage, SavesRecordTheirVersionsAndWhereTheParentsAre) {
    TempDir dir;
    EnvVar state("XDG_STATE_HOME", dir.File("state"));
    const std::string path = dir.File("IDHANDLE.DAT");
    auto records = [](const std::string& memo) {
        TIdRecord r;
        r.Set(Field::ID, "AAA00001");
        r.Set(Field::Memo1, memo);
        return std::vector<TIdRecord>{r};
    };
    const auto v1 = records("one"), v2 = records("two"), v3 = records("three");
    SaveRoundResult s1 = SaveOverVersion(path, v1, {});
    ASSERT_TRUE(s1.Ok());
    EXPECT_EQ(s1.PlacedHash, HashFile(path));
    SaveRoundResult s2 = SaveOverVersion(path, v2, s1.Placed);
    ASSERT_TRUE(s2.Ok());
    SaveRoundResult s3 = SaveOverVersion(path, v3, s2.Placed);
    ASSERT_TRUE(s3.Ok());
    EXPECT_EQ(s3.PlacedHash, HashFile(path));

    const std::string writer = WriterId();
    ASSERT_TRUE(IsWriterId(writer));
    const auto own = ReadOwnLineage(path, writer);
    ASSERT_EQ(own.size(), 2u); // the first version had no backup folder to be recorded in
    EXPECT_EQ(own[0].Version, s2.PlacedHash);
    EXPECT_EQ(own[0].Parents, std::vector<ContentHash>{s1.PlacedHash});
    ASSERT_EQ(own[0].Held.size(), 1u);
    EXPECT_EQ(dir.File("IDHANDLE.DAT.backup/") + own[0].Held[0].Backup, s2.BackupPath);
    EXPECT_EQ(own[1].Parents, std::vector<ContentHash>{s2.PlacedHash});
    EXPECT_EQ(own[1].Placed, s3.Placed);

    // The base of v3 and a version made from v2 elsewhere is v2, read from its backup.
    const BaseVersion b = FindMergeBase(path, s3.PlacedHash, s2.PlacedHash);
    ASSERT_TRUE(b.Found);
    EXPECT_EQ(b.Hash, s2.PlacedHash);
    EXPECT_EQ(b.Path, s3.BackupPath);
    ASSERT_EQ(b.Records.size(), 1u);
    EXPECT_EQ(b.Records[0].Memo(1), "two");
    // A backup whose bytes changed is no base: the next nearest common version is taken.
    WriteAll(s3.BackupPath, ReadAll(s2.BackupPath));
    const BaseVersion older = FindMergeBase(path, s3.PlacedHash, s2.PlacedHash);
    ASSERT_TRUE(older.Found);
    EXPECT_EQ(older.Hash, s1.PlacedHash);
    EXPECT_EQ(older.Records[0].Memo(1), "one");
}

TEST(Lineage, AWriterFileKeepsItsNewestEntries) {
    TempDir dir;
    const std::string path = dir.File("IDHANDLE.DAT");
    std::filesystem::create_directories(BackupFolder(path));
    for (int i = 0; i < static_cast<int>(kLineageKept) + 5; ++i)
        ASSERT_TRUE(RecordLineage(path, BackupFolder(path), E(i, {})).Ok());
    const auto own = ReadOwnLineage(path, "0123456789abcdef");
    ASSERT_EQ(own.size(), kLineageKept);
    EXPECT_EQ(own.back().Version, H(static_cast<int>(kLineageKept) + 4));
    // A save adds one line; past the slack the file is written whole with the newest.
    const std::string file =
        BackupFolder(path) + "/" + LineageFileName("IDHANDLE.DAT", "0123456789abcdef");
    const auto lines = [&] {
        const std::string t = ReadAll(file);
        return static_cast<std::size_t>(std::count(t.begin(), t.end(), '\n'));
    };
    EXPECT_EQ(lines(), 1 + kLineageKept + 5);
    for (int i = 0; i < static_cast<int>(kLineageSlack); ++i)
        ASSERT_TRUE(RecordLineage(path, BackupFolder(path), E(5000 + i, {})).Ok());
    EXPECT_LE(lines(), 1 + kLineageKept + kLineageSlack);
    EXPECT_EQ(ReadOwnLineage(path, "0123456789abcdef").back().Version,
              H(5000 + static_cast<int>(kLineageSlack) - 1));
    // A line cut short by a crash: the next save writes the file whole, without it.
    WriteAll(file, ReadAll(file) + H(7).Hex() + "\t-\t12");
    ASSERT_TRUE(RecordLineage(path, BackupFolder(path), E(6000, {})).Ok());
    const auto healed = ReadOwnLineage(path, "0123456789abcdef");
    ASSERT_EQ(healed.size(), kLineageKept);
    EXPECT_EQ(healed.back().Version, H(6000));
    EXPECT_EQ(ReadAll(file), LineageBytes(healed));
    // Not into a link or a file where the folder should be.
    const std::string other = dir.File("other.dat");
    std::filesystem::create_symlink(dir.Path(), BackupFolder(other));
    EXPECT_FALSE(RecordLineage(other, BackupFolder(other), E(1, {})).Ok());
}

TEST(WriterId, MadeOnceAndKeptPerStateFolder) {
    TempDir dir;
    std::string a, b;
    {
        EnvVar state("XDG_STATE_HOME", dir.File("one"));
        a = WriterId();
        EXPECT_EQ(WriterId(), a);
    }
    {
        EnvVar state("XDG_STATE_HOME", dir.File("two"));
        b = WriterId();
    }
    EXPECT_TRUE(IsWriterId(a));
    EXPECT_TRUE(IsWriterId(b));
    EXPECT_NE(a, b);
    // A damaged id file is replaced.
    WriteAll(dir.File("one/QuorixW/writer-id"), "garbage");
    EnvVar state("XDG_STATE_HOME", dir.File("one"));
    EXPECT_TRUE(IsWriterId(WriterId()));
}

} // namespace
