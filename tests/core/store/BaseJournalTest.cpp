// The base of a merge kept as a journal in the store: whatever is changed, added or removed
// after KeepBase, BaseRecords gives the records as they were then.
#include "core/store/IdStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quorix;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle, const std::string& memo = "") {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::Memo1, memo);
    return r;
}

void Load(TIdStore& s, const std::vector<TIdRecord>& records) {
    s.BeginLoad();
    s.AllDataClear();
    for (const TIdRecord& r : records)
        s.AppendLoaded(r);
    s.FinishLoad();
}

std::vector<TIdRecord> Records(const TIdStore& s) {
    std::vector<TIdRecord> out;
    for (int i = 0; i < s.Count(); ++i)
        out.push_back(s.IdAt(i)->Rec.Record());
    return out;
}

// "ID handle memo" of each record, so that a failure shows what differs.
std::vector<std::string> Text(const std::vector<TIdRecord>& records) {
    std::vector<std::string> out;
    for (const TIdRecord& r : records)
        out.push_back(std::string(r.ID()) + " " + std::string(r.Handle()) + " " +
                      std::string(r.Memo(1)));
    return out;
}

void ExpectSame(const std::vector<TIdRecord>& got, const std::vector<TIdRecord>& want) {
    ASSERT_EQ(Text(got), Text(want));
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i].Bytes, want[i].Bytes) << "record " << i;
}

std::vector<TIdRecord> Sample() {
    return {Rec("DDD00004", "dee", "d"), Rec("AAA00001", "ann", "a"), Rec("CCC00003", "cid"),
            Rec("BBB00002", "bob", "b"), Rec("EEE00005", "eve")};
}

struct Case {
    const char* Name;
    std::function<void(TIdStore&)> Change;
};

TEST(BaseJournal, BaseIsTheRecordsAsTheyWereAtKeepBase) {
    const Case cases[] = {
        {"nothing", [](TIdStore&) {}},
        {"fields changed, twice",
         [](TIdStore& s) {
             s.RecordAt(1).SetMemo(1, "x");
             s.RecordAt(1).SetMemo(1, "y");
             s.RecordAt(3).SetLastPick("20261216");
         }},
        {"handle replaced", [](TIdStore& s) { s.ReplaceHandle(s.IdAt(0), "zed"); }},
        {"record added and changed",
         [](TIdStore& s) {
             const int pos = s.Insert(Rec("ABC00009", "new"));
             s.RecordAt(pos).SetMemo(2, "m");
             s.ReplaceHandle(s.IdAt(pos), "newer");
         }},
        {"record removed", [](TIdStore& s) { s.Remove(2); }},
        {"changed record removed",
         [](TIdStore& s) {
             s.RecordAt(0).SetMemo(1, "changed");
             s.ReplaceHandle(s.IdAt(0), "h");
             s.Remove(0);
         }},
        {"added record removed",
         [](TIdStore& s) {
             s.Insert(Rec("ZZZ00009", "z"));
             s.Remove(s.FindID("ZZZ00009"));
         }},
        {"removed, then its ID added again",
         [](TIdStore& s) {
             s.Remove(s.FindID("CCC00003"));
             s.Insert(Rec("CCC00003", "again", "other"));
         }},
        {"every kind at once",
         [](TIdStore& s) {
             s.RecordAt(4).SetMemo(1, "e2");
             s.Insert(Rec("AAB00001", "q"));
             s.Remove(s.FindID("EEE00005"));
             s.Remove(s.FindID("AAA00001"));
             s.ReplaceHandle(s.IdAt(s.FindID("DDD00004")), "dd");
             s.Remove(s.FindID("AAB00001"));
             s.Insert(Rec("FFF00006", "f"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIdStore s;
        Load(s, Sample());
        s.RecordAt(2).SetMemo(3, "before the base"); // changes before KeepBase are the base's
        s.KeepBase();
        const std::vector<TIdRecord> atKeep = Records(s);
        c.Change(s);
        ExpectSame(s.BaseRecords(), atKeep);
    }
}

TEST(BaseJournal, RemovedRecordGoesAfterBaseRecordsOfAnEqualId) {
    TIdStore s;
    Load(s, {Rec("AAA00001", "first"), Rec("aaa00001", "second"), Rec("BBB00002", "b")});
    s.KeepBase();
    s.RecordAt(0).SetMemo(1, "changed");
    s.Remove(0);
    // Where the removed record stood among equal IDs is not remembered.
    ExpectSame(s.BaseRecords(),
               {Rec("aaa00001", "second"), Rec("AAA00001", "first"), Rec("BBB00002", "b")});
}

TEST(BaseJournal, KeepBaseAgainStartsFromTheRecordsAsTheyStand) {
    TIdStore s;
    Load(s, Sample());
    s.KeepBase();
    s.RecordAt(0).SetMemo(1, "one");
    s.Remove(1);
    s.Insert(Rec("GGG00007", "g"));
    s.KeepBase();
    const std::vector<TIdRecord> atKeep = Records(s);
    s.RecordAt(0).SetMemo(1, "two");
    s.Remove(s.FindID("GGG00007"));
    ExpectSame(s.BaseRecords(), atKeep);
}

TEST(BaseJournal, LoadAndClearEndTheJournal) {
    TIdStore s;
    Load(s, Sample());
    s.KeepBase();
    s.Remove(0);
    s.RecordAt(0).SetMemo(1, "x");
    const std::vector<TIdRecord> next = {Rec("HHH00008", "h"), Rec("III00009", "i")};
    Load(s, next);
    // Without KeepBase after the load, the base is the records as they stand.
    ExpectSame(s.BaseRecords(), next);
    s.KeepBase();
    s.Insert(Rec("JJJ00010", "j"));
    s.AllDataClear();
    EXPECT_TRUE(s.BaseRecords().empty());
}

TEST(BaseJournal, ExplicitBaseStandsUntilTheNextKeepBase) {
    TIdStore s;
    Load(s, Sample());
    const std::vector<TIdRecord> theirs = {Rec("AAA00001", "theirs"), Rec("KKK00011", "k")};
    s.KeepBase(theirs);
    s.RecordAt(0).SetMemo(1, "x");
    s.Remove(1);
    ExpectSame(s.BaseRecords(), theirs);
    s.KeepBase();
    ExpectSame(s.BaseRecords(), Records(s));
}

} // namespace
