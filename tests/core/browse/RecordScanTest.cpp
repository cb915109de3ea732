#include "core/browse/RecordScan.h"

#include "core/browse/Search.h"
#include "core/store/DataFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorix;
using quorix::test::Texts;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle, const std::string& memo) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::Memo3, memo);
    return r;
}

// Records out of ID order, with IDs that differ only by letter case and a repeated ID: the
// store orders these stably, so a pass over the file must find the same first record and give
// the same hits in the same order.
const std::vector<TIdRecord>& Unsorted() {
    static const std::vector<TIdRecord> recs = {
        Rec("ZZZ00009", "last", "red fox"),    Rec("abc12345", "small", "red hen"),
        Rec("ABC12345", "capital", "red cat"), Rec("ABB00001", "before", "blue"),
        Rec("ABC12345", "again", "red again"), Rec("AB", "short", "red short"),
        Rec("ABC1234", "seven", "red seven"),  Rec("", "no id", "red none"),
        Rec("abc12346", "next", "green"),
    };
    return recs;
}

TEST(RecordScanTest, FindIdGivesTheRecordTheStoreFinds) {
    for (const bool sorted : {false, true}) {
        std::vector<TIdRecord> recs = Unsorted();
        TIdStore store;
        for (const auto& r : recs)
            store.Insert(r);
        if (sorted) { // a file as the program saves it
            recs.clear();
            for (int i = 0; i < store.Count(); ++i)
                recs.push_back(store.RecordAt(i));
        }
        for (const std::string id : {"ABC12345", "abc12345", "Abc12345", "ABC12346", "AB", "ab",
                                     "ABC1234", "", "ABC123456", "ABC99999", "zzz00009"}) {
            FindIdScan scan(id);
            for (const auto& r : recs)
                scan.Visit(r);
            const int pos = store.FindID(id);
            ASSERT_EQ(scan.Found(), pos >= 0) << id;
            if (pos >= 0) {
                EXPECT_EQ(scan.Record().Handle(), store.RecordAt(pos).Handle()) << id;
            }
        }
    }
}

TEST(RecordScanTest, MemoSearchGivesTheStoresLinesInIdOrder) {
    TIdStore store;
    for (const auto& r : Unsorted())
        store.Insert(r);
    for (const std::string text : {"red", "e", "blue", "nothing", "fox"}) {
        MemoSearchScan scan(text);
        for (const auto& r : Unsorted())
            scan.Visit(r);
        ResultList fromScan, fromStore;
        EXPECT_EQ(scan.Finish(fromScan), SearchMemos(store, text, fromStore)) << text;
        EXPECT_EQ(Texts(fromScan), Texts(fromStore)) << text;
    }
}

// The same answers from a data file read record by record as from the loaded store, for
// every layout and for a file cut short.
TEST(RecordScanTest, FileScanAnswersAsTheLoadedStore) {
    std::string body;
    for (const auto& r : Unsorted())
        body.append(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
    TIdRecord header;
    header.Set(Field::ID, "v1.22");
    const std::string head(reinterpret_cast<const char*>(header.Bytes.data()), TIdRecord::kSize);
    for (const std::string& file : {head + body, head + body.substr(0, body.size() - 300)}) {
        TIdStore store;
        MemorySource loadSrc(file);
        const LoadResult loaded = ReadDataFile(loadSrc, "x.dat", store);
        MemorySource scanSrc(file);
        FindIdScan find("abc12345");
        MemoSearchScan search("red");
        const LoadResult scanned = ScanDataFile(scanSrc, "x.dat", [&](const TIdRecord& r) {
            find.Visit(r);
            search.Visit(r);
        });
        EXPECT_EQ(scanned.Status, loaded.Status);
        EXPECT_EQ(scanned.Message, loaded.Message);
        EXPECT_EQ(scanned.Records, loaded.Records);
        ASSERT_TRUE(find.Found());
        EXPECT_EQ(find.Record().Handle(), store.RecordAt(store.FindID("abc12345")).Handle());
        ResultList fromScan, fromStore;
        search.Finish(fromScan);
        SearchMemos(store, "red", fromStore);
        EXPECT_EQ(Texts(fromScan), Texts(fromStore));
    }
}

} // namespace
