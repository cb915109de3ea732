// The recovery file: the changes since the last load or save, written whole, read back or
// refused when damaged, and merged into the data file as it is when the program starts again.
#include "core/store/Recovery.h"
#include "core/merge/RecoveryMerge.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace quorix;
using namespace quorix::test;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle, const std::string& memo = "",
              const std::string& pick = "") {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::Memo1, memo);
    r.Set(Field::LastPick, pick);
    return r;
}

// A store as a load leaves it: the records sorted, the journal of its base kept.
void Load(TIdStore& s, const std::vector<TIdRecord>& records) {
    LoadRecords(s, records);
    s.KeepBase();
}

std::vector<std::string> Text(const TIdStore& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.Count(); ++i) {
        const TIdRecord& r = s.IdAt(i)->Rec.Record();
        out.push_back(std::string(r.ID()) + " " + std::string(r.Handle()) + " " +
                      std::string(r.Memo(1)) + " " + std::string(r.LastPick()));
    }
    return out;
}

std::vector<TIdRecord> File() {
    return {Rec("AAA00001", "ann", "a"), Rec("BBB00002", "bob", "b"), Rec("CCC00003", "cid"),
            Rec("DDD00004", "dee", "d", "2026/01/01 9:00:00"), Rec("EEE00005", "eve")};
}

int Pos(const TIdStore& s, const std::string& id) {
    return s.FindID(id);
}

// Edits, an addition, a deletion and a pick stamp: every kind of change the program makes.
void ChangeAll(TIdStore& s) {
    s.RecordAt(Pos(s, "BBB00002")).SetMemo(1, "bob's memo");
    s.ReplaceHandle(s.IdAt(Pos(s, "CCC00003")), "cyd");
    s.Insert(Rec("ABC12345", "new", "added"));
    s.Remove(Pos(s, "EEE00005"));
    s.RecordAt(Pos(s, "DDD00004")).SetLastPick("2026/12/16 7:30:00");
    // Handed out for change but left as it was: no change.
    s.RecordAt(Pos(s, "AAA00001"));
}

RecoveryData Collect(const TIdStore& s, const std::string& dataFile = "/d/IDHANDLE.DAT") {
    RecoveryData d;
    d.DataFile = dataFile;
    d.BaseStamp.Exists = true;
    d.BaseStamp.Inode = 42;
    d.BaseStamp.Size = 651 * 6;
    d.BaseCount = 5;
    d.DataEdited = true;
    d.StampChanged = true;
    d.Entries = CollectChanges(s);
    return d;
}

std::string Tags(const RecoveryData& d) {
    std::string t;
    for (const RecoveryEntry& e : d.Entries)
        t += e.Tag;
    return t;
}

} // namespace

TEST(RecoveryChanges, HoldTheChangedIdsOnlyAndComeBackWhole) {
    TIdStore here;
    Load(here, File());
    ChangeAll(here);
    const RecoveryData d = Collect(here);
    // ABC added, BBB and CCC edited, DDD stamped, EEE removed; AAA untouched.
    EXPECT_EQ(Tags(d), "ACCCR");

    RecoveryData back;
    ASSERT_TRUE(ParseRecovery(RecoveryBytes(d), "r", back).Ok());
    EXPECT_EQ(back.DataFile, d.DataFile);
    EXPECT_EQ(back.BaseStamp, d.BaseStamp);
    EXPECT_EQ(back.BaseCount, 5u);
    EXPECT_TRUE(back.DataEdited);
    EXPECT_TRUE(back.StampChanged);
    ASSERT_EQ(Tags(back), Tags(d));
    for (std::size_t i = 0; i < d.Entries.size(); ++i) {
        EXPECT_EQ(back.Entries[i].Original.Bytes, d.Entries[i].Original.Bytes) << i;
        EXPECT_EQ(back.Entries[i].Current.Bytes, d.Entries[i].Current.Bytes) << i;
    }

    // The file unchanged meanwhile: the restore gives exactly the data as they were here,
    // still unsaved (the journal of the fresh store holds them).
    TIdStore next;
    Load(next, File());
    const RecoveryRestore r = RestoreRecovery(next, back);
    EXPECT_EQ(r.Changed, 5);
    EXPECT_TRUE(r.Conflicts.empty());
    EXPECT_EQ(Text(next), Text(here));
    EXPECT_EQ(Tags(Collect(next)), "ACCCR");
}

TEST(RecoveryChanges, NothingChangedGivesNoEntries) {
    TIdStore s;
    Load(s, File());
    EXPECT_TRUE(CollectChanges(s).empty());
    s.RecordAt(0).SetMemo(1, "x");
    s.RecordAt(0).SetMemo(1, "a"); // back as it was
    EXPECT_TRUE(CollectChanges(s).empty());
    // A record added and removed again.
    s.Insert(Rec("ZZZ00009", "z"));
    s.Remove(Pos(s, "ZZZ00009"));
    EXPECT_TRUE(CollectChanges(s).empty());
}

TEST(RecoveryChanges, OneChangeAmongManyRecordsIsOneEntry) {
    std::vector<TIdRecord> many;
    for (int i = 0; i < 65534; ++i) {
        char id[9];
        std::snprintf(id, sizeof id, "AAA%05d", i);
        many.push_back(Rec(id, "h"));
    }
    TIdStore s;
    Load(s, many);
    s.RecordAt(Pos(s, "AAA31337")).SetLastPick("2026/12/16 7:31:00");
    const RecoveryData d = Collect(s);
    ASSERT_EQ(Tags(d), "C");
    EXPECT_EQ(RecoveryBytes(d).size(), 19u + 4 + 15 + 41 + 4 + 1 + 4 + 1 + 2 * 651 + 8);
}

TEST(RecoveryChanges, RecordsOfOneIdStayPaired) {
    // Two records of one ID: the second is edited; the first comes along unchanged so that
    // the merge pairs them as before.
    TIdStore here;
    Load(here, {Rec("AAA00001", "one"), Rec("aaa00001", "two"), Rec("BBB00002", "b")});
    here.RecordAt(1).SetMemo(1, "second");
    const RecoveryData d = Collect(here);
    EXPECT_EQ(Tags(d), "SC");
    TIdStore next;
    Load(next, {Rec("AAA00001", "one"), Rec("aaa00001", "two"), Rec("BBB00002", "b")});
    RestoreRecovery(next, d);
    EXPECT_EQ(Text(next), Text(here));
}

TEST(RecoveryChanges, AnExplicitBaseIsComparedWhole) {
    TIdStore s;
    LoadRecords(s, File());
    std::vector<TIdRecord> base = File();
    base[1].Set(Field::Memo1, "older");
    s.KeepBase(base);
    EXPECT_EQ(Tags(Collect(s)), "C");
}

TEST(RecoveryRestore, MergesWithAFileChangedMeanwhile) {
    TIdStore here;
    Load(here, File());
    ChangeAll(here);
    const RecoveryData d = Collect(here);

    // Meanwhile, elsewhere: AAA got a memo, BBB a new handle, DDD a later pick, FFF came,
    // and CCC's handle went another way (a conflict: ours is kept).
    std::vector<TIdRecord> now = File();
    now[0].Set(Field::Memo1, "from elsewhere");
    now[1].Set(Field::Handle, "bobby");
    now[2].Set(Field::Handle, "sid");
    now[3].Set(Field::LastPick, "2026/12/17 8:00:00");
    now.push_back(Rec("FFF00006", "fay"));
    TIdStore next;
    Load(next, now);
    const RecoveryRestore r = RestoreRecovery(next, d);
    EXPECT_EQ(Text(next), (std::vector<std::string>{
                              "AAA00001 ann from elsewhere ",
                              "ABC12345 new added ",
                              "BBB00002 bobby bob's memo ",
                              "CCC00003 cyd  ",
                              "DDD00004 dee d 2026/12/17 8:00:00",
                              "FFF00006 fay  ",
                          }));
    ASSERT_EQ(r.Conflicts.size(), 1u);
    EXPECT_EQ(r.Conflicts[0].ID, "CCC00003");
}

TEST(RecoveryFile, DamageIsRefusedWithAMessage) {
    TIdStore here;
    Load(here, File());
    ChangeAll(here);
    const std::string good = RecoveryBytes(Collect(here));
    struct Case {
        const char* Name;
        std::function<std::string(std::string)> Spoil;
        const char* Message;
    };
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }, "ではありません"},
        {"another kind", [](std::string b) { return "hello " + b; }, "ではありません"},
        {"a later version", [](std::string b) { return b.replace(17, 1, "2"); }, "読めない形式"},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 700); }, "壊れている"},
        {"cut in the magic", [](std::string b) { return b.substr(0, 18); }, "壊れている"},
        {"one byte changed",
         [](std::string b) {
             b.at(b.size() / 2) ^= 1; // inside the records
             return b;
         },
         "壊れている"},
        {"bytes after the end", [](std::string b) { return b + "x"; }, "壊れている"},
    };
    for (const Case& c : cases) {
        RecoveryData out;
        out.DataFile = "left over";
        const IoResult r = ParseRecovery(c.Spoil(good), "r.recovery", out);
        EXPECT_FALSE(r.Ok()) << c.Name;
        EXPECT_NE(r.Message.find(c.Message), std::string::npos) << c.Name << ": " << r.Message;
        EXPECT_TRUE(out.DataFile.empty() && out.Entries.empty()) << c.Name;
    }
}

TEST(RecoveryFile, PrivateInTheStateFolderNamedForTheDataFile) {
    TempDir dir;
    const EnvVar state("XDG_STATE_HOME", dir.File("state"));
    const std::string data = dir.File("my.data.dat");
    WriteAll(data, "");
    const std::string path = RecoveryFileFor(data);
    EXPECT_EQ(path.rfind(dir.File("state/QuorixW/my.data.dat."), 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 9), ".recovery");
    EXPECT_NE(path, RecoveryFileFor(dir.File("other/my.data.dat")));
    EXPECT_EQ(path, RecoveryFileFor(dir.File("x/../my.data.dat")));

    TIdStore here;
    Load(here, File());
    ChangeAll(here);
    RecoveryData d = Collect(here, RecoveryDataPath(data));
    ASSERT_TRUE(WriteRecoveryFile(path, d).Ok());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.File("state/QuorixW").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    RecoveryData back;
    EXPECT_TRUE(LoadRecoveryFile(path, back, data).Ok());
    EXPECT_EQ(Tags(back), "ACCCR");
    // Read for another data file (a name whose hash came out the same): refused.
    const IoResult other = LoadRecoveryFile(path, back, dir.File("another.dat"));
    EXPECT_FALSE(other.Ok());
    EXPECT_NE(other.Message.find("別のﾃﾞｰﾀﾌｧｲﾙ"), std::string::npos);
    EXPECT_EQ(LoadRecoveryFile(dir.File("none"), back).Status, IoStatus::Missing);

    // Put aside, it is offered no more; a second one goes beside the first.
    EXPECT_EQ(KeepRecoveryAside(path), path + ".1");
    EXPECT_EQ(LoadRecoveryFile(path, back).Status, IoStatus::Missing);
    ASSERT_TRUE(WriteRecoveryFile(path, d).Ok());
    EXPECT_EQ(KeepRecoveryAside(path), path + ".2");
    EXPECT_EQ(ReadAll(path + ".1"), ReadAll(path + ".2"));
}

TEST(RecoveryFile, DefaultFolderIsUnderHome) {
    const EnvVar state("XDG_STATE_HOME", "");
    const EnvVar home("HOME", "/home/someone");
    EXPECT_EQ(RecoveryFolder(), "/home/someone/.local/state/QuorixW");
}
