#include "core/store/DataFile.h"
#include "core/store/AtomicFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include "core/text/CaseFold.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

std::string OldRecord(int size, const std::vector<std::pair<int, std::string>>& fields) {
    return test::RecordBytes(size, fields);
}

std::string Header(int size, const std::string& version) {
    return OldRecord(size, {{0, version}});
}

std::string Rec651(const std::string& id, const std::string& handle, const std::string& first = "",
                   const std::string& last = "") {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::FirstRegist, first);
    r.Set(Field::LastPick, last);
    return std::string(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
}

LoadResult LoadBytes(const std::string& bytes, TIdStore& store) {
    MemorySource src(bytes);
    return ReadDataFile(src, "x.dat", store);
}

} // namespace

TEST(DataFileRead, VersionTextChoosesTheLayout) {
    struct Case {
        std::string Version;
        int Size;
    } cases[] = {{"v1.22", 651}, {"v1.2", 651}, {"xv1.2", 651},    {"v1.1", 626},
                 {"v1.10", 626}, {"v1.0", 234}, {"v", 234},        {"V1.22", 0},
                 {"", 0},        {"1.22", 0},   {"v1.22junk", 651}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordSizeForVersion(c.Version), c.Size) << c.Version;
}

// Only the first five bytes of the version text count: "abcv1.22" names no layout although
// it holds "v1.22", and "v9.9v1.1" is read with 234-byte records although it holds "v1.1".
TEST(DataFileRead, VersionIsTakenFromItsFirstFiveBytes) {
    EXPECT_EQ(RecordSizeForVersion("abcv1.22"), 0);
    EXPECT_EQ(RecordSizeForVersion("v9.9v1.1"), 234);

    TIdStore refused;
    EXPECT_EQ(LoadBytes(Header(651, "abcv1.22") + Rec651("AAA00001", "a"), refused).Status,
              IoStatus::NotDataFile);
    EXPECT_EQ(refused.Count(), 0);

    const std::string rec234 =
        OldRecord(234, {{0, "DEF12345"}, {9, "old"}, {34, "memo1"}, {209, "2000/01/02 3:04:05"}});
    TIdStore store;
    const LoadResult r = LoadBytes(Header(234, "v9.9v1.1") + rec234 + rec234, store);
    EXPECT_EQ(r.Status, IoStatus::Ok);
    EXPECT_EQ(r.RecordSize, 234);
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.RecordAt(0).Handle(), "old");
    EXPECT_EQ(store.RecordAt(0).Memo(1), "memo1");
    EXPECT_EQ(store.RecordAt(0).LastPick(), "2000/01/02 3:04:05");
}

TEST(DataFileRead, CurrentLayoutLoadsUnchangedAndSorted) {
    const std::string bytes = Header(651, "v1.22") + Rec651("ZZZ00001", "zed", "a", "b") +
                              Rec651("AAA00001", "amy", "c", "d");
    TIdStore store;
    const LoadResult r = LoadBytes(bytes, store);
    EXPECT_EQ(r.Status, IoStatus::Ok);
    EXPECT_TRUE(r.Message.empty());
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.IdAt(0)->Rec.ID(), "AAA00001");
    EXPECT_EQ(store.IdAt(0)->Rec.LastPick(), "d");
    EXPECT_EQ(store.IdAt(1)->IdIndex, 1);
}

TEST(DataFileRead, OldLayoutsAreWidenedWithLastPickFromFirstRegist) {
    const std::string rec626 = OldRecord(626, {{0, "ABC12345"},
                                               {9, "han"},
                                               {34, std::string(80, 'm')},
                                               {520, "seven"},
                                               {601, "2001/01/01 1:00:00"}});
    const std::string rec234 = OldRecord(
        234,
        {{0, "DEF12345"}, {9, "old"}, {34, "memo1"}, {184, "memo7"}, {209, "1999/12/31 0:00:00"}});
    TIdStore s626, s234;
    EXPECT_EQ(LoadBytes(Header(626, "v1.1") + rec626 + rec626, s626).Status, IoStatus::Ok);
    EXPECT_EQ(LoadBytes(Header(234, "v1.0") + rec234, s234).Status, IoStatus::Ok);
    ASSERT_EQ(s626.Count(), 2);
    const TIdRecord& a = s626.RecordAt(0);
    EXPECT_EQ(a.Memo(1), std::string(80, 'm'));
    EXPECT_EQ(a.Memo(7), "seven");
    EXPECT_EQ(a.LastPick(), "2001/01/01 1:00:00");
    ASSERT_EQ(s234.Count(), 1);
    const TIdRecord& b = s234.RecordAt(0);
    EXPECT_EQ(b.Handle(), "old");
    EXPECT_EQ(b.Memo(1), "memo1");
    EXPECT_EQ(b.Memo(7), "memo7");
    EXPECT_EQ(b.FirstRegist(), "1999/12/31 0:00:00");
    EXPECT_EQ(b.LastPick(), b.FirstRegist());
}

TEST(DataFileRead, FailuresGiveTheirMessagesAndKeepWhatWasRead) {
    const std::string pastEnd = "読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました";
    struct Case {
        const char* What;
        std::string Bytes;
        IoStatus Status;
        std::string Message;
        int Records;
    } cases[] = {
        // An empty file is named as such (and is no data to write over unasked).
        {"zero bytes", "", IoStatus::ReadError, "ﾃﾞｰﾀﾌｧｲﾙ[x.dat]は空です(0ﾊﾞｲﾄ)。", 0},
        {"one byte", "v", IoStatus::ReadError, pastEnd, 0},
        {"shorter than 234", std::string(100, 'v'), IoStatus::ReadError, pastEnd, 0},
        {"capital V", Header(651, "V1.22") + Rec651("AAA00001", ""), IoStatus::NotDataFile,
         "[x.dat]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。", 0},
        {"header only", Header(651, "v1.22"), IoStatus::Ok, "", 0},
        {"truncated header", Header(651, "v1.22").substr(0, 300), IoStatus::ReadError, pastEnd, 0},
        {"truncated last record",
         Header(651, "v1.22") + Rec651("AAA00001", "a") + Rec651("BBB00002", "b").substr(0, 100),
         IoStatus::ReadError, pastEnd, 1},
    };
    for (const auto& c : cases) {
        TIdStore store;
        const LoadResult r = LoadBytes(c.Bytes, store);
        EXPECT_EQ(r.Status, c.Status) << c.What;
        EXPECT_EQ(r.Message, c.Message) << c.What;
        EXPECT_EQ(store.Count(), c.Records) << c.What;
        for (int i = 0; i < store.Count(); ++i)
            EXPECT_EQ(store.IdAt(i)->IdIndex, i);
    }
}

TEST(DataFileRead, MissingFileAndProgress) {
    TempDir dir;
    TIdStore store;
    const std::string missing = dir.File("none.dat");
    const LoadResult r = LoadDataFile(missing, store);
    EXPECT_EQ(r.Status, IoStatus::Missing);
    EXPECT_EQ(r.Message, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + missing + "]がありません。");

    const std::string path = dir.File("p.dat");
    WriteAll(path, Header(651, "v1.22") + Rec651("AAA00001", "") + Rec651("AAA00002", ""));
    std::vector<std::pair<long, long>> steps;
    LoadDataFile(path, store, [&](std::int64_t d, std::int64_t t) { steps.emplace_back(d, t); });
    EXPECT_EQ(steps, (std::vector<std::pair<long, long>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST(DataFileRead, MoreThan65535RecordsLoadWhole) {
    std::string bytes = Header(234, "v1.0");
    const int n = 70000;
    bytes.reserve(bytes.size() + 234u * n);
    for (int i = 0; i < n; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "AB%c%05d", 'A' + i / 100000, i % 100000);
        bytes += OldRecord(234, {{0, id}});
    }
    TIdStore store;
    EXPECT_EQ(LoadBytes(bytes, store).Status, IoStatus::Ok);
    EXPECT_EQ(store.Count(), n);
}

namespace {
// `n` records with IDs in falling order, so that loading has to sort them.
std::string FallingRecords(int n) {
    std::string bytes;
    for (int i = n; i > 0; --i) {
        char id[16], handle[16];
        std::snprintf(id, sizeof id, "ABC%05d", i);
        std::snprintf(handle, sizeof handle, "h%d", (i * 37) % 101);
        bytes += Rec651(id, handle, "2001/02/03 4:05:06", std::to_string(i));
    }
    return bytes;
}

// Memory whose size is told wrong, as for a file that grew or shrank while it was read.
struct MisjudgedSource : MemorySource {
    MisjudgedSource(std::string_view bytes, std::int64_t size) : MemorySource(bytes), Told(size) {}
    std::int64_t Size() const override { return Told; }
    std::int64_t Told;
};
} // namespace

TEST(DataFileRead, LargeFileLoadsWholeRecordsSortedWhateverItsSizeSaid) {
    // More records than one read takes; then a piece of a record.
    const int n = 2500;
    const std::string whole = Header(651, "v1.22") + FallingRecords(n);
    const std::string pastEnd = "読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました";
    TempDir dir;
    const std::string path = dir.File("big.dat");
    struct Case {
        const char* What;
        std::string Bytes;
        std::int64_t ToldRecords; // -1: a real file of these bytes
        std::string Message;
    } cases[] = {
        {"file", whole, -1, ""},
        {"file with a piece of a record", whole + std::string(100, 'x'), -1, pastEnd},
        {"grew while read", whole, 3, ""},
        {"shrank while read", whole, n + 500, ""},
        {"shrank into a record", whole.substr(0, whole.size() - 10), n + 500, pastEnd},
    };
    for (const auto& c : cases) {
        TIdStore store;
        LoadResult r;
        if (c.ToldRecords < 0) {
            WriteAll(path, c.Bytes);
            r = LoadDataFile(path, store);
        } else {
            MisjudgedSource src(c.Bytes, 651 * (c.ToldRecords + 1));
            r = ReadDataFile(src, "x.dat", store);
        }
        EXPECT_EQ(r.Message, c.Message) << c.What;
        const int expected = static_cast<int>(c.Bytes.size() / 651) - 1;
        ASSERT_EQ(store.Count(), expected) << c.What;
        for (int i = 0; i < store.Count(); ++i) {
            const int number = n - expected + 1 + i; // the last records are the smallest IDs
            char id[16];
            std::snprintf(id, sizeof id, "ABC%05d", number);
            ASSERT_EQ(store.IdAt(i)->Rec.ID(), id) << c.What;
            ASSERT_EQ(store.IdAt(i)->Rec.LastPick(), std::to_string(number)) << c.What;
            ASSERT_EQ(store.IdAt(i)->IdIndex, i);
            ASSERT_EQ(store.HandleAt(i)->HandleIndex, i);
            if (i > 0) {
                ASSERT_LE(CompareFolded(store.HandleAt(i - 1)->Rec.Handle(),
                                        store.HandleAt(i)->Rec.Handle()),
                          0);
            }
        }
    }
}

TEST(DataFileRead, ChangingTheFileAfterLoadingChangesNothingShownOrSaved) {
    TempDir dir;
    const std::string path = dir.File("live.dat");
    const std::string original = Header(651, "v1.22") + FallingRecords(3000);
    WriteAll(path, original);
    TIdStore store;
    ASSERT_EQ(LoadDataFile(path, store).Status, IoStatus::Ok);
    StringSink before;
    ASSERT_TRUE(WriteDataFile(before, store).Ok());

    // Rewritten in place with other bytes, cut short, emptied, replaced by another file.
    const auto inPlace = [&](const std::string& bytes) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    };
    inPlace(std::string(original.size(), 'x'));
    ASSERT_EQ(::truncate(path.c_str(), 651 * 10), 0);
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    WriteAll(dir.File("other.dat"), Header(651, "v1.22"));
    ASSERT_EQ(::rename(dir.File("other.dat").c_str(), path.c_str()), 0);

    EXPECT_EQ(store.Count(), 3000);
    EXPECT_EQ(store.RecordAt(0).ID(), "ABC00001");
    EXPECT_EQ(store.RecordAt(2999).Memo(1), "");
    StringSink after;
    ASSERT_TRUE(WriteDataFile(after, store).Ok());
    EXPECT_TRUE(after.Bytes() == before.Bytes());
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
    EXPECT_TRUE(ReadAll(path) == before.Bytes());
}

TEST(DataFileWrite, WritesHeaderAndRecordsInIdOrder) {
    TempDir dir;
    TIdStore store;
    for (const char* id : {"CCC00003", "AAA00001", "BBB00002"}) {
        TIdRecord r;
        r.Set(Field::ID, id);
        store.Insert(r);
    }
    const std::string path = dir.File("out.dat");
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 651u * 4);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x05v1.22", 6));
    EXPECT_EQ(bytes.substr(651, 9), std::string("\x08"
                                                "AAA00001"));
    EXPECT_EQ(bytes.substr(651 * 3, 9), std::string("\x08"
                                                    "CCC00003"));
    // And it reads back the same.
    TIdStore again;
    EXPECT_EQ(LoadDataFile(path, again).Status, IoStatus::Ok);
    EXPECT_EQ(again.Count(), 3);
}

TEST(DataFileWrite, FailurePartWayLeavesTheOldFileWhole) {
    TempDir dir;
    const std::string path = dir.File("keep.dat");
    const std::string old = Header(651, "v1.22") + Rec651("OLD00001", "old");
    WriteAll(path, old);
    ::chmod(path.c_str(), 0640);
    TIdStore store;
    for (int i = 0; i < 3000; ++i) { // about 2 MB, more than one buffer
        TIdRecord r;
        r.Set(Field::ID, "NEW" + std::to_string(10000 + i));
        store.Insert(r);
    }
    for (const auto& [err, text] :
         {std::pair{ENOSPC, "ﾃﾞｨｽｸがいっぱいです"}, std::pair{EIO, "I/O ｴﾗｰ (5)"}}) {
        AtomicFileWriter::InjectFaultForTesting(1'500'000, err);
        const SaveResult r = SaveDataFile(path, store);
        AtomicFileWriter::InjectFaultForTesting(-1, 0);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Message, std::string("書込ｴﾗｰ: ") + text);
        EXPECT_EQ(ReadAll(path), old);
    }
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
    // A good save keeps the old file's permissions.
    ASSERT_TRUE(SaveDataFile(path, store).Ok());
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadAll(path).size(), 651u * 3001);
}

TEST(DataFileWrite, ReadOnlyFileAndMissingFolderAreRefused) {
    TempDir dir;
    const std::string path = dir.File("ro.dat");
    WriteAll(path, "old");
    ::chmod(path.c_str(), 0444);
    TIdStore store;
    SaveResult r = SaveDataFile(path, store);
    EXPECT_EQ(r.Message, "書込ｴﾗｰ: ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    EXPECT_EQ(ReadAll(path), "old");
    r = SaveDataFile(dir.File("no/such/dir.dat"), store);
    EXPECT_EQ(r.Message, "書込ｴﾗｰ: ﾌｧｲﾙが見つかりません");
}

// A pass over the records without a store reads what loading reads: the same status, message
// and records (widened alike), for every layout and every failure.
TEST(DataFileScan, SeesTheRecordsAndFailuresThatLoadingSees) {
    const std::string rec626 =
        OldRecord(626, {{0, "ABC12345"}, {9, "han"}, {520, "seven"}, {601, "2001/01/01 1:00:00"}});
    const std::string rec234 =
        OldRecord(234, {{0, "DEF12345"}, {9, "old"}, {184, "memo7"}, {209, "1999/12/31 0:00:00"}});
    const std::vector<std::pair<const char*, std::string>> files = {
        {"current, unsorted", Header(651, "v1.22") + FallingRecords(300)},
        {"626", Header(626, "v1.1") + rec626 + rec626},
        {"234", Header(234, "v1.0") + rec234},
        {"zero bytes", ""},
        {"shorter than 234", std::string(100, 'v')},
        {"capital V", Header(651, "V1.22") + Rec651("AAA00001", "")},
        {"header only", Header(651, "v1.22")},
        {"truncated header", Header(651, "v1.22").substr(0, 300)},
        {"truncated last record",
         Header(651, "v1.22") + FallingRecords(200) + Rec651("BBB00002", "b").substr(0, 100)},
        {"truncated 234", Header(234, "v1.0") + rec234 + rec234.substr(0, 7)},
    };
    for (const auto& [what, bytes] : files) {
        TIdStore loaded;
        const LoadResult l = LoadBytes(bytes, loaded);
        TIdStore seen; // the records the pass saw, put in ID order as loading puts them
        MemorySource src(bytes);
        const LoadResult s =
            ScanDataFile(src, "x.dat", [&](const TIdRecord& r) { seen.Insert(r); });
        EXPECT_EQ(s.Status, l.Status) << what;
        EXPECT_EQ(s.Message, l.Message) << what;
        EXPECT_EQ(s.RecordSize, l.RecordSize) << what;
        EXPECT_EQ(s.Records, l.Records) << what;
        ASSERT_EQ(seen.Count(), loaded.Count()) << what;
        for (int i = 0; i < seen.Count(); ++i)
            EXPECT_EQ(seen.RecordAt(i).Record().Bytes, loaded.RecordAt(i).Record().Bytes)
                << what << " record " << i;
    }

    TempDir dir;
    const std::string missing = dir.File("none.dat");
    const LoadResult r = ScanDataFile(missing, [](const TIdRecord&) { ADD_FAILURE(); });
    EXPECT_EQ(r.Status, IoStatus::Missing);
    EXPECT_EQ(r.Message, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + missing + "]がありません。");
}

TEST(DataFileRead, ReadingOrdersOddTextsAsInsertingOneByOne) {
    // IDs and handles that fold, repeat, share long beginnings or end in zero bytes, out of
    // order, read from a file in more than one piece: both orders as Insert gives them.
    const std::vector<std::string> ids = {
        "abc00001", "ABC00001", "ZZZ99999", "AAA00000", std::string("ABC\0", 4),
        "ABC",      "aBc00001", "_",        "\x82\x60", "\x82\x81",
        "",         "ABC00001"};
    const std::vector<std::string> handles = {"ﾊﾝﾄﾞﾙ0000000001",
                                              "ﾊﾝﾄﾞﾙ0000000000",
                                              "b",
                                              "B",
                                              "",
                                              std::string("a\0", 2),
                                              "a",
                                              "\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60\x82\x60x",
                                              "\x82\x81\x82\x81\x82\x81\x82\x81\x82\x81\x82\x81",
                                              "_",
                                              "ﾊﾝﾄﾞﾙ0000000001",
                                              "z"};
    std::string bytes = Header(651, "v1.22");
    TIdStore inserted;
    for (int i = 0; i < 2100; ++i) {
        const std::string& id = ids[static_cast<std::size_t>(i * 7) % ids.size()];
        const std::string& handle = handles[static_cast<std::size_t>(i * 5) % handles.size()];
        const std::string last = std::to_string(i);
        bytes += Rec651(id, handle, "", last);
        TIdRecord r;
        r.Set(Field::ID, id);
        r.Set(Field::Handle, handle);
        r.Set(Field::LastPick, last);
        inserted.Insert(r);
    }
    TempDir dir;
    const std::string path = dir.File("odd.dat");
    WriteAll(path, bytes);
    TIdStore loaded;
    ASSERT_TRUE(LoadDataFile(path, loaded).Ok());
    ASSERT_EQ(loaded.Count(), inserted.Count());
    for (int i = 0; i < loaded.Count(); ++i) {
        ASSERT_EQ(loaded.IdAt(i)->Rec.Record().Bytes, inserted.IdAt(i)->Rec.Record().Bytes) << i;
        ASSERT_EQ(loaded.HandleAt(i)->Rec.Record().Bytes, inserted.HandleAt(i)->Rec.Record().Bytes)
            << i;
        ASSERT_EQ(loaded.FindID(loaded.IdAt(i)->Rec.ID()),
                  inserted.FindID(inserted.IdAt(i)->Rec.ID()));
    }
}
