// The data file's document driven without a window: load, edit and save; a version put in
// place during the save merged in; a version arriving while edits are unsaved; a sync tool's
// conflict copy folded in; unsaved edits kept in the recovery file and merged back.
#include "core/document/DataDocument.h"

#include "core/store/SaveRound.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace quorix;
using quorix::test::EnvVar;
using quorix::test::TempDir;

namespace {

TIdRecord Rec(const std::string& id, const std::string& handle, const std::string& memo1 = {}) {
    TIdRecord r;
    r.Set(Field::ID, id);
    r.Set(Field::Handle, handle);
    r.Set(Field::Memo1, memo1);
    return r;
}

void WriteFile(const std::string& path, const std::vector<TIdRecord>& records) {
    TIdStore s;
    LoadRecords(s, records);
    ASSERT_TRUE(SaveDataFile(path, s).Ok());
}

// ID -> "handle/memo1" of each record of a file, or of the document's store.
using Contents = std::map<std::string, std::string>;

Contents Of(const TIdStore& s) {
    Contents c;
    for (const TIdRecord& r : StoreRecords(s))
        c[std::string(r.ID())] = std::string(r.Handle()) + "/" + std::string(r.Get(Field::Memo1));
    return c;
}

Contents FileContents(const std::string& path) {
    TIdStore s;
    EXPECT_TRUE(LoadDataFile(path, s).Ok()) << path;
    return Of(s);
}

// Another program renaming its version in, as sync tools do.
void RenameIn(const std::string& path, const std::vector<TIdRecord>& records) {
    const std::string tmp = path + ".sync-tmp";
    WriteFile(tmp, records);
    ASSERT_EQ(std::rename(tmp.c_str(), path.c_str()), 0);
}

struct WatchDouble : FileWatchPort {
    void Watch(const std::string& path) override { Watched.push_back(path); }
    std::vector<std::string> Watched;
};

struct ObserverDouble : DocumentObserver {
    void RecordsReplacing() override { ++Replacing; }
    void RecordsReplaced() override { ++Replaced; }
    int Replacing = 0, Replaced = 0;
};

class Document : public ::testing::Test {
protected:
    void SetUp() override {
        Path = Dir.File("members.dat");
        WriteFile(Path, {Rec("AAA00001", "alpha"), Rec("BBB00001", "beta")});
        Doc.SetWatch(&Watch);
        Doc.SetObserver(&Observer);
        Doc.FileName = Path;
        ASSERT_TRUE(Doc.Load().Ok());
    }
    void TearDown() override { SetSaveStepHookForTesting(nullptr); }

    // An edit as the entry dialog makes it: the record's memo 1, the document edited.
    void EditMemo(const std::string& id, const std::string& memo) {
        Doc.Store.RecordAt(Doc.Store.FindID(id)).SetMemo(1, memo);
        Doc.Edited = true;
    }
    // The save as the window runs it when nothing is asked.
    DocumentSave Save() {
        DocumentSave r = Doc.SaveOverDisk();
        if (r.Ok())
            Doc.Saved();
        else
            Doc.SaveFailed();
        return r;
    }

    TempDir Dir;
    EnvVar State{"XDG_STATE_HOME", Dir.File("state")};
    std::string Path;
    WatchDouble Watch;
    ObserverDouble Observer;
    DataDocument Doc;
};

TEST_F(Document, LoadsEditsAndSavesTheFileWatchedThroughout) {
    EXPECT_EQ(Of(Doc.Store), (Contents{{"AAA00001", "alpha/"}, {"BBB00001", "beta/"}}));
    EXPECT_FALSE(Doc.Unsaved());
    EditMemo("BBB00001", "note");
    EXPECT_TRUE(Doc.Unsaved());
    EXPECT_FALSE(Doc.ChangedOnDisk());
    const DocumentSave r = Save();
    ASSERT_TRUE(r.Ok()) << r.Message;
    EXPECT_TRUE(r.Merged.empty());
    EXPECT_FALSE(Doc.Unsaved());
    EXPECT_EQ(FileContents(Path), (Contents{{"AAA00001", "alpha/"}, {"BBB00001", "beta/note"}}));
    // Its own save is no change on disk.
    EXPECT_EQ(Doc.Look().Change, DiskChange::None);
    EXPECT_EQ(Watch.Watched, (std::vector<std::string>{Path, Path}));
}

TEST_F(Document, AVersionPutInPlaceDuringTheSaveIsMergedSavedAndNamed) {
    EditMemo("AAA00001", "ours");
    SetSaveStepHookForTesting([&](const char* step) {
        if (std::string(step) == "written") {
            RenameIn(Path, {Rec("AAA00001", "alpha"), Rec("BBB00001", "beta", "theirs"),
                            Rec("CCC00001", "gamma")});
            SetSaveStepHookForTesting(nullptr); // last: the hook ends here
        }
    });
    const DocumentSave r = Save();
    ASSERT_TRUE(r.Ok()) << r.Message;
    ASSERT_EQ(r.Merged.size(), 1u);
    EXPECT_TRUE(r.Unmerged.empty());
    EXPECT_TRUE(r.Conflicts.empty());
    const Contents both{
        {"AAA00001", "alpha/ours"}, {"BBB00001", "beta/theirs"}, {"CCC00001", "gamma/"}};
    EXPECT_EQ(FileContents(Path), both);
    EXPECT_EQ(Of(Doc.Store), both);
    EXPECT_EQ(Observer.Replaced, 1);
    // The other version is kept as the backup named.
    EXPECT_EQ(FileContents(r.Merged[0]).count("CCC00001"), 1u);
    EXPECT_EQ(Doc.Look().Change, DiskChange::None);
}

TEST_F(Document, AVersionArrivingWhileEditsAreUnsavedIsMergedIntoThem) {
    EditMemo("AAA00001", "ours");
    RenameIn(Path, {Rec("AAA00001", "alpha"), Rec("BBB00001", "beta", "theirs")});
    DiskLook look = Doc.Look();
    ASSERT_EQ(look.Change, DiskChange::Changed);
    Doc.LoadChange(look);
    ASSERT_EQ(look.Change, DiskChange::Changed);
    const MergeResult m = Doc.MergeWith(look.Theirs);
    EXPECT_TRUE(m.Conflicts.empty());
    Doc.ApplyMerge(m, std::move(look.Theirs), look.Load.Stamp);
    EXPECT_TRUE(Doc.Unsaved()); // the merge stays unsaved, as the edits were
    EXPECT_EQ(Doc.Look().Change, DiskChange::None);
    ASSERT_TRUE(Save().Ok());
    EXPECT_EQ(FileContents(Path),
              (Contents{{"AAA00001", "alpha/ours"}, {"BBB00001", "beta/theirs"}}));
}

TEST_F(Document, AFileThatDoesNotLoadIsReplacedByTheDataHereAtTheNextSave) {
    quorix::test::WriteAll(Path, "not a data file");
    DiskLook look = Doc.Look();
    Doc.LoadChange(look);
    ASSERT_EQ(look.Change, DiskChange::Unloadable);
    EXPECT_TRUE(Doc.KeepOverUnloadable(look.Now));
    EXPECT_TRUE(Doc.Unsaved());
    EXPECT_EQ(Doc.Look().Change, DiskChange::None); // told once
    ASSERT_TRUE(Save().Ok());
    EXPECT_EQ(FileContents(Path), (Contents{{"AAA00001", "alpha/"}, {"BBB00001", "beta/"}}));
}

TEST_F(Document, AConflictCopyIsFoldedInAndMovedAmongTheBackups) {
    const std::string copy = Dir.File("members.sync-conflict-20260101-120000-MACHINEB.dat");
    WriteFile(copy, {Rec("AAA00001", "alpha"), Rec("BBB00001", "beta"), Rec("DDD00001", "delta")});
    ASSERT_TRUE(Doc.HasConflictCopies());
    const std::vector<ConflictMerge> merges = Doc.MergeConflictCopies();
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_TRUE(merges[0].Merged) << merges[0].Message;
    EXPECT_FALSE(Doc.HasConflictCopies());
    // The file changed: with nothing unsaved here it is loaded again.
    DiskLook look = Doc.Look();
    ASSERT_EQ(look.Change, DiskChange::Changed);
    Doc.LoadChange(look);
    Doc.Reload(look.Theirs, look.Load.Stamp);
    const Contents folded{{"AAA00001", "alpha/"}, {"BBB00001", "beta/"}, {"DDD00001", "delta/"}};
    EXPECT_EQ(Of(Doc.Store), folded);
    EXPECT_EQ(FileContents(Path), folded);
    EXPECT_FALSE(Doc.Unsaved());
    EXPECT_EQ(Doc.Look().Change, DiskChange::None);
}

TEST_F(Document, UnsavedEditsKeptInTheRecoveryFileAreMergedIntoTheFileAsItIsLater) {
    EditMemo("AAA00001", "unsaved");
    EXPECT_TRUE(Doc.RecoveryDue());
    EXPECT_FALSE(Doc.KeepRecovery(true, true));
    EXPECT_FALSE(Doc.RecoveryDue());
    const std::string recovery = RecoveryFileFor(Path);
    ASSERT_TRUE(std::filesystem::exists(recovery));
    Doc.EndRecovery(); // the run ends without saving; the file stays

    // Meanwhile another writer changed another record.
    RenameIn(Path, {Rec("AAA00001", "alpha"), Rec("BBB00001", "beta", "elsewhere")});
    DataDocument next;
    next.FileName = Path;
    ASSERT_TRUE(next.Load().Ok());
    const RecoveryOffer offer = next.FindRecovery();
    ASSERT_TRUE(offer.Loaded.Ok()) << offer.Loaded.Message;
    EXPECT_EQ(offer.ChangedIds, 1);
    const RecoveryRestore restored = next.TakeRecovery(offer);
    EXPECT_EQ(restored.Changed, 1);
    EXPECT_TRUE(restored.Conflicts.empty());
    EXPECT_TRUE(next.Edited);
    EXPECT_EQ(Of(next.Store),
              (Contents{{"AAA00001", "alpha/unsaved"}, {"BBB00001", "beta/elsewhere"}}));
    // Saved, nothing is left to recover.
    ASSERT_TRUE(next.SaveOverDisk().Ok());
    next.Saved();
    EXPECT_TRUE(next.RecoveryDue());
    next.KeepRecovery(false, true);
    EXPECT_FALSE(std::filesystem::exists(recovery));
}

TEST_F(Document, ADeclinedRecoveryIsPutAsideUnderTheNameItWasOfferedWith) {
    EditMemo("AAA00001", "unsaved");
    Doc.KeepRecovery(true, true);
    Doc.EndRecovery();
    DataDocument next;
    next.FileName = Path;
    ASSERT_TRUE(next.Load().Ok());
    const RecoveryOffer offer = next.FindRecovery();
    ASSERT_TRUE(offer.Loaded.Ok()) << offer.Loaded.Message;
    EXPECT_EQ(next.DeclineRecovery(offer), offer.Aside);
    EXPECT_TRUE(std::filesystem::exists(offer.Aside));
    EXPECT_EQ(next.FindRecovery().Loaded.Status, IoStatus::Missing);
    EXPECT_FALSE(next.Unsaved());
}

} // namespace
