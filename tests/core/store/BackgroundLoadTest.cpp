// A data file read on a thread of its own gives the store and the result a load gives.
#include "core/store/BackgroundLoad.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace quorix;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

std::string Bytes651(const std::string& id, const std::string& handle) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::Memo1, "memo of " + id);
    return std::string(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
}

std::string Header(int size, const std::string& version) {
    return test::RecordBytes(size, {{0, version}});
}

// Every record in ID order, then in handle order, with the places each node knows.
std::vector<std::string> Listing(const TIdStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i) {
        const TIdNode* n = s.IdAt(i);
        out.emplace_back(reinterpret_cast<const char*>(n->Rec.Record().Bytes.data()),
                         TIdRecord::kSize);
        out.push_back("id " + std::to_string(n->IdIndex));
    }
    for (int i = 0; i < s.Count(); ++i) {
        out.emplace_back(s.HandleAt(i)->Rec.ID());
        out.push_back("handle " + std::to_string(s.HandleAt(i)->HandleIndex));
    }
    return out;
}

// Waits (at most 20 s) until the reading thread is done with the file.
bool WaitReady(const BackgroundLoad& early) {
    for (int i = 0; i < 20000 && !early.Ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return early.Ready();
}

std::string ManyRecords(int n) {
    std::string bytes = Header(651, "v1.22");
    for (int i = 0; i < n; ++i)
        bytes += Bytes651("ABC" + std::to_string(10000 + i), "h" + std::to_string(i % 7));
    return bytes;
}

struct ResetCounter : StoreObserver {
    std::vector<std::string> Events;
    void BeforeReset() override { Events.push_back("reset"); }
    void AfterReset() override { Events.push_back("/reset"); }
    void BeforeInsert(int, int) override { Events.push_back("insert"); }
    void BeforeRemove(int, int) override { Events.push_back("remove"); }
};

} // namespace

TEST(BackgroundLoad, GivesWhatALoadGivesForEveryKindOfFile) {
    TempDir dir;
    const std::string good = Header(651, "v1.22") + Bytes651("ZZZ00001", "zed") +
                             Bytes651("AAA00002", "Bee") + Bytes651("aaa00001", "bee") +
                             Bytes651("MMM00003", "");
    const struct {
        const char* Name;
        std::string Bytes; // none: the file is not there
        bool Exists;
    } cases[] = {
        {"records out of order", good, true},
        {"header only", Header(651, "v1.22"), true},
        {"a piece of a record at the end", good + std::string(100, 'x'), true},
        {"old layout", Header(626, "v1.1") + std::string(626, '\0'), true},
        {"not a data file", Header(651, "x1.22"), true},
        {"too short for a header", "v1", true},
        {"missing", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File("data.dat");
        std::filesystem::remove(path);
        if (c.Exists)
            WriteAll(path, c.Bytes);

        TIdStore expected;
        const LoadResult want = LoadDataFile(path, expected);

        BackgroundLoad early(path);
        ASSERT_TRUE(early.Started());
        EXPECT_EQ(early.Path(), path);
        ASSERT_TRUE(WaitReady(early));
        TIdStore store;
        ResetCounter observer;
        store.SetObserver(&observer);
        const LoadResult got = early.TakeInto(store);

        EXPECT_EQ(got.Status, want.Status);
        EXPECT_EQ(got.Error, want.Error);
        EXPECT_EQ(got.Message, want.Message);
        EXPECT_EQ(got.RecordSize, want.RecordSize);
        EXPECT_EQ(got.Records, want.Records);
        EXPECT_EQ(got.Stamp, want.Stamp);
        EXPECT_EQ(Listing(store), Listing(expected));
        EXPECT_EQ(observer.Events, (std::vector<std::string>{"reset", "/reset"}));
        EXPECT_FALSE(early.Ready());
    }
}

TEST(BackgroundLoad, TakingReplacesWhatTheStoreHeldOnceOnly) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    WriteAll(path, Header(651, "v1.22") + Bytes651("BBB00001", "b") + Bytes651("AAA00001", "a"));

    TIdStore store;
    TIdRecord old;
    old.Set(Field::ID, "OLD00001");
    store.Insert(old);
    store.KeepBase();
    store.RecordAt(0).SetMemo(1, "changed here");
    ResetCounter observer;
    store.SetObserver(&observer);

    BackgroundLoad early(path);
    ASSERT_TRUE(WaitReady(early));
    const LoadResult r = early.TakeInto(store);
    ASSERT_TRUE(r.Ok());
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(store.IdAt(0)->Rec.ID(), "AAA00001");
    EXPECT_EQ(store.HandleAt(1)->Rec.ID(), "BBB00001");
    EXPECT_EQ(store.FindID("OLD00001"), -1);
    // As after a load, the base is the records as they stand.
    ASSERT_EQ(store.BaseRecords().size(), 2u);
    EXPECT_EQ(store.BaseRecords()[0].ID(), "AAA00001");

    // Again: nothing changes, and the caller is told.
    const LoadResult again = early.TakeInto(store);
    EXPECT_FALSE(again.Ok());
    EXPECT_EQ(store.Count(), 2);
    EXPECT_EQ(observer.Events, (std::vector<std::string>{"reset", "/reset"}));
}

TEST(BackgroundLoad, AReadingGivenUpIsNeverTaken) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    WriteAll(path, ManyRecords(3000));
    const struct {
        const char* Name;
        bool WaitFirst; // given up after the records were read, else at once
    } cases[] = {{"while reading", false}, {"once read", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        BackgroundLoad early(path);
        if (c.WaitFirst) {
            ASSERT_TRUE(WaitReady(early));
        }
        early.Abandon();
        EXPECT_FALSE(early.Ready());
        TIdStore store;
        ResetCounter observer;
        store.SetObserver(&observer);
        EXPECT_FALSE(early.TakeInto(store).Ok());
        EXPECT_EQ(store.Count(), 0);
        EXPECT_TRUE(observer.Events.empty());
        early.Abandon(); // twice changes nothing
        EXPECT_FALSE(early.Ready());
    }
    {
        BackgroundLoad gone(path); // destroyed at once: the reading stops, nothing waits on it
    }
}

TEST(BackgroundLoad, ALoadStopsAtItsNextReadOnceToldTo) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    WriteAll(path, ManyRecords(3000));
    std::atomic<bool> stop{true};
    TIdStore store;
    LoadResult r = LoadDataFile(path, store, {}, stop);
    EXPECT_EQ(r.Status, IoStatus::ReadError);
    EXPECT_EQ(r.Error, ECANCELED);
    EXPECT_EQ(store.Count(), 0);

    // Told part-way, by the progress of the first records: what was read stays, in order.
    stop = false;
    r = LoadDataFile(
        path, store, [&](std::int64_t done, std::int64_t) { stop = stop || done > 10; }, stop);
    EXPECT_EQ(r.Error, ECANCELED);
    EXPECT_GT(store.Count(), 10);
    EXPECT_LT(store.Count(), 3000);
    EXPECT_EQ(store.IdAt(0)->Rec.ID(), "ABC10000");

    // Never told: the whole file, as the plain load gives.
    stop = false;
    TIdStore whole;
    r = LoadDataFile(path, whole, {}, stop);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(whole.Count(), 3000);
}

TEST(BackgroundLoad, WaitingGivesTheRecordsInBothOrdersWithTheReadingsProgress) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    WriteAll(path, ManyRecords(3000));
    TIdStore expected;
    ASSERT_TRUE(LoadDataFile(path, expected).Ok());

    BackgroundLoad early(path);
    std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    ASSERT_TRUE(early.WaitReady(
        [&](std::int64_t done, std::int64_t total) { seen.emplace_back(done, total); }));
    // The bar ends full: every record and the header read.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(std::int64_t{3001}, std::int64_t{3001}));
    for (const auto& [done, total] : seen)
        EXPECT_LE(done, total);
    TIdStore store;
    ASSERT_TRUE(early.TakeInto(store).Ok());
    // The handle order was made on the reading's thread.
    EXPECT_FALSE(store.HandleOrderPending());
    EXPECT_EQ(Listing(store), Listing(expected));
    // Taken: a second wait has nothing to wait for.
    EXPECT_FALSE(early.WaitReady());
}

TEST(BackgroundLoad, WaitingForAReadingGivenUpEndsAtOnce) {
    TempDir dir;
    const std::string path = dir.File("data.dat");
    WriteAll(path, ManyRecords(3000));
    BackgroundLoad early(path);
    early.Abandon();
    int calls = 0;
    EXPECT_FALSE(early.WaitReady([&](std::int64_t, std::int64_t) { ++calls; }));
    EXPECT_FALSE(early.Ready());
    EXPECT_EQ(calls, 0);
}
