// Records looked up and changed in the data file's own bytes, without a store: each answer
// and each file written is checked against what the store gives for the same file.
#include "core/store/FileRecords.h"
#include "core/merge/DataFileUpdate.h"
#include "core/store/AtomicFile.h"
#include "core/store/RecordLookup.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using namespace quorix;
using quorix::test::ReadAll;
using quorix::test::TempDir;
using quorix::test::WriteAll;

namespace {

// A record with an ID, a handle and, so that unused bytes are seen to be kept, a byte left
// behind after the handle's value.
TIdRecord Rec(const std::string& id, const std::string& handle = "h") {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Bytes[9 + 20] = 0x7F;
    return r;
}

std::string FileOf(const std::vector<TIdRecord>& records, const std::string& version = "v1.22") {
    TIdRecord header;
    header.Set(Field::ID, version);
    header.Bytes[100] = 'x'; // a header's other bytes are never read
    std::string bytes(reinterpret_cast<const char*>(header.Bytes.data()), TIdRecord::kSize);
    for (const TIdRecord& r : records)
        bytes.append(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
    return bytes;
}

const std::vector<TIdRecord> kSorted{Rec("AAA00001", "first"), Rec("ABC00002", "dup1"),
                                     Rec("abc00002", "dup2"),  Rec("ABC00002", "dup3"),
                                     Rec("ABD00003", "mid"),   Rec("ZZZ99999", "last")};
const std::vector<TIdRecord> kUnsorted{Rec("ZZZ99999", "last"), Rec("ABC00002", "late1"),
                                       Rec("AAA00001", "first"), Rec("abc00002", "late2")};

TEST(RecordLookup, FindsWhatTheStoreFinds) {
    struct Case {
        const char* Name;
        std::vector<TIdRecord> Records;
        std::vector<std::string> Ids; // looked up together
    };
    const std::vector<Case> cases{
        {"sorted", kSorted, {"AAA00001", "zzz99999", "ABC00002", "ABD00003", "ABC00009", "A"}},
        {"unsorted", kUnsorted, {"abc00002", "ZZZ99999", "AAA00001", "QQQ00000"}},
        {"header only", {}, {"AAA00001"}},
        {"longer than an ID", kSorted, {"AAA000011"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("m.dat");
        WriteAll(path, FileOf(c.Records));
        TIdStore store;
        ASSERT_TRUE(LoadDataFile(path, store).Ok());
        std::vector<Bytes> ids(c.Ids.begin(), c.Ids.end());
        RecordLookup lookup(ids);
        const LoadResult r = LookupDataFile(path, lookup);
        ASSERT_TRUE(r.Ok()) << r.Message;
        EXPECT_EQ(r.Records, static_cast<std::int64_t>(c.Records.size()));
        TIdStore few;
        lookup.AddFoundTo(few);
        for (const std::string& id : c.Ids) {
            SCOPED_TRACE(id);
            const int pos = store.FindID(id);
            const TIdRecord* found = lookup.Find(id);
            ASSERT_EQ(found != nullptr, pos >= 0);
            const int inFew = few.FindID(id);
            ASSERT_EQ(inFew >= 0, pos >= 0);
            if (pos >= 0) {
                EXPECT_EQ(found->Bytes, store.IdAt(pos)->Rec.Record().Bytes);
                EXPECT_EQ(few.IdAt(inFew)->Rec.Record().Bytes, found->Bytes);
            }
        }
    }
}

TEST(RecordLookup, ADamagedFileFailsAsItsLoadFails) {
    const std::string whole = FileOf(kSorted);
    const std::vector<std::pair<const char*, std::string>> files{
        {"piece of a record at the end", whole.substr(0, whole.size() - 100)},
        {"shorter than a header", whole.substr(0, 100)},
        {"empty", ""},
        {"no data file", FileOf(kSorted, "V1.22")},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string path = dir.File("m.dat");
        WriteAll(path, bytes);
        TIdStore store;
        const LoadResult loaded = LoadDataFile(path, store);
        RecordLookup lookup({"AAA00001"});
        const LoadResult looked = LookupDataFile(path, lookup);
        EXPECT_FALSE(looked.Ok());
        EXPECT_EQ(looked.Status, loaded.Status);
        EXPECT_EQ(looked.Message, loaded.Message);
    }
}

TEST(FileRecords, ServesOnlyAWholeFileOfTheCurrentLayoutInIdOrder) {
    const std::string whole = FileOf(kSorted);
    const std::vector<std::tuple<const char*, std::string, bool>> files{
        {"in ID order", whole, true},
        {"header only", FileOf({}), true},
        {"version v1.2", FileOf(kSorted, "v1.2"), true},
        {"out of order", FileOf(kUnsorted), false},
        {"equal keys, longer ID first", FileOf({Rec(std::string("ABC\0", 4)), Rec("ABC")}), false},
        {"older layout", FileOf(kSorted, "v1.1"), false},
        {"piece of a record at the end", whole.substr(0, whole.size() - 1), false},
        {"empty", "", false},
        {"no data file", FileOf(kSorted, "V1.22"), false},
    };
    for (const auto& [name, bytes, served] : files) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string path = dir.File("m.dat");
        WriteAll(path, bytes);
        FileRecords file;
        EXPECT_EQ(file.Open(path), served);
    }
    FileRecords missing;
    EXPECT_FALSE(missing.Open("/nonexistent/m.dat"));
}

// A change as a command makes it; returns what it saw (positions, runs, records), so that the
// two lists are seen to answer alike.
using Change = std::function<std::string(RecordList&)>;

std::string RunText(const IdRun& r) {
    return std::to_string(r.First) + "+" + std::to_string(r.Count) + ";";
}

TEST(FileRecords, ASplicedChangeWritesTheBytesOfTheStoresSave) {
    const auto setMemo = [](const char* id, int nth, const char* v) {
        return [=](RecordList& l) {
            const IdRun run = l.FindRun(id);
            l.SetField(run.First + nth - 1, Field::Memo3, v);
            return RunText(run) + std::string(l.At(run.First + nth - 1).Memo(3));
        };
    };
    const auto remove = [](const char* id, bool all) {
        return [=](RecordList& l) {
            const IdRun run = l.FindRun(id);
            for (int n = all ? run.Count : 1; n > 0; --n)
                l.Remove(run.First);
            return RunText(run);
        };
    };
    const auto insert = [](const char* id) {
        return [=](RecordList& l) { return std::to_string(l.Insert(Rec(id, "new"))); };
    };
    const auto both = [](Change a, Change b) {
        return [=](RecordList& l) { return a(l) + "|" + b(l); };
    };
    struct Case {
        const char* Name;
        std::vector<TIdRecord> Records;
        Change Edit;
    };
    const std::vector<Case> cases{
        {"set the first", kSorted, setMemo("AAA00001", 1, "one")},
        {"set the last", kSorted, setMemo("zzz99999", 1, "one")},
        {"set the second of three equal IDs", kSorted, setMemo("abc00002", 2, "two")},
        {"set the handle", kSorted,
         [](RecordList& l) {
             l.SetField(4, Field::Handle, "renamed");
             return std::string(l.At(4).Handle());
         }},
        {"remove the first", kSorted, remove("AAA00001", false)},
        {"remove the last", kSorted, remove("ZZZ99999", false)},
        {"remove every equal ID", kSorted, remove("ABC00002", true)},
        {"remove the only record", {Rec("AAA00001")}, remove("AAA00001", false)},
        {"insert before all", kSorted, insert("AAA00000")},
        {"insert after equal IDs", kSorted, insert("ABC00002")},
        {"insert after all", kSorted, insert("ZZZ99999")},
        {"insert into a file without records", {}, insert("ABC00001")},
        {"not found", kSorted,
         [](RecordList& l) { return RunText(l.FindRun("QQQ00000")) + RunText(l.FindRun("A")); }},
        {"set two records far apart", kSorted,
         both(setMemo("ZZZ99999", 1, "z"), setMemo("AAA00001", 1, "a"))},
        {"remove, then insert elsewhere", kSorted,
         both(remove("AAA00001", false), insert("ZZZ00000"))},
        {"insert, then set the record after it", kSorted,
         both(insert("ABD00000"), setMemo("ABD00003", 1, "m"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        const std::string path = dir.File("m.dat");
        WriteAll(path, FileOf(c.Records));

        TIdStore store;
        ASSERT_TRUE(LoadDataFile(path, store).Ok());
        StoreRecordList inStore(store);
        const std::string sawInStore = c.Edit(inStore);
        StringSink fromStore;
        ASSERT_TRUE(WriteDataFile(fromStore, store).Ok());

        FileRecords file;
        ASSERT_TRUE(file.Open(path));
        const std::string sawInFile = c.Edit(file);
        EXPECT_EQ(file.Count(), store.Count());
        StringSink spliced;
        ASSERT_TRUE(file.Write(spliced).Ok());
        EXPECT_EQ(file.Error(), 0);

        EXPECT_EQ(sawInFile, sawInStore);
        EXPECT_EQ(spliced.Bytes(), fromStore.Bytes());
        std::string listed;
        for (const TIdRecord& r : file.Records())
            listed.append(reinterpret_cast<const char*>(r.Bytes.data()), TIdRecord::kSize);
        EXPECT_EQ(listed, fromStore.Bytes().substr(TIdRecord::kSize));
    }
}

TEST(FileRecords, EditDataFileWritesWhatUpdateDataFileWrites) {
    // In ID order the change is spliced in; out of order it goes through the store. Where no
    // file can be made beside it, the file is rewritten in place.
    for (const bool inPlace : {false, true})
        for (const auto& records : {kSorted, kUnsorted}) {
            SCOPED_TRACE(inPlace ? "in place" : "beside");
            AtomicFileWriter::InjectTempFailureForTesting(inPlace ? EACCES : 0);
            TempDir dir;
            const std::string edited = dir.File("edited.dat"), updated = dir.File("updated.dat");
            WriteAll(edited, FileOf(records));
            WriteAll(updated, FileOf(records));
            const UpdateResult e = EditDataFile(edited, [](RecordList& l) {
                l.Insert(Rec("ABC00002", "added"));
                l.Remove(l.FindRun("ZZZ99999").First);
                return true;
            });
            const UpdateResult u = UpdateDataFile(updated, [](TIdStore& s) {
                s.Insert(Rec("ABC00002", "added"));
                s.Remove(s.FindID("ZZZ99999"));
                return true;
            });
            AtomicFileWriter::InjectTempFailureForTesting(0);
            ASSERT_TRUE(e.Ok()) << e.Message;
            ASSERT_TRUE(u.Ok()) << u.Message;
            EXPECT_EQ(ReadAll(edited), ReadAll(updated));
            EXPECT_TRUE(e.Written);
            EXPECT_EQ(ReadAll(e.BackupPath), FileOf(records));
        }
}

TEST(FileRecords, ADeclinedChangeWritesNothing) {
    TempDir dir;
    const std::string path = dir.File("m.dat");
    WriteAll(path, FileOf(kSorted));
    const UpdateResult r = EditDataFile(path, [](RecordList& l) { return l.Count() < 0; });
    ASSERT_TRUE(r.Ok());
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(ReadAll(path), FileOf(kSorted));
}

} // namespace
