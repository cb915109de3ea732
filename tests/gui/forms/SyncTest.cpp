// The main window and a data file that another program changes: loaded again when nothing
// is unsaved here, merged on saving when both sides changed it (SyncArrivalTest: merged at
// once when the change arrives).
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "forms/LongWork.h"
#include "forms/Quorix.h"

#include "ConflictTestSupport.h"
#include "FormsTestSupport.h"

#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

const QString kNewId = QStringLiteral("新規IDです。登録しますか？");

std::string SelectedId(const TQuorixForm& f) {
    const int row = f.IDlistIndex();
    return row < 0 ? std::string() : std::string(f.Store.IdAt(row)->Rec.ID());
}

} // namespace

class SyncTest : public QObject {
    Q_OBJECT

    struct Started : StartedProgram {
        Started() : StartedProgram({Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2")}) {
            F->SetIDlistIndex(1);
            F->IDlistClick();
            F->PickTimerTimer(); // the clipboard emptied by the load
            P.Prompt.Clear();
        }
        // The other machine's copy arrives: written beside the file and renamed over it.
        void Arrives(const std::vector<TIdRecord>& recs) { WriteData(Data, recs); }
    };

private slots:
    // A clean window takes the other machine's file at once: an ID only it registered is
    // then known to the clipboard watch, the selected record stays shown, and the settings
    // file is not written.
    void changedFileIsLoadedWhenNothingIsUnsaved() {
        Started s;
        const std::string ini = ReadAll(s.P.Path("data.ini"));
        const bool iniThere = Exists(s.P.Path("data.ini"));
        s.Arrives(
            {Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "there"), Rec("ZZZ00009", "z")});
        s.F->DataFileChangedOnDisk();
        QVERIFY(s.P.Prompt.Events().empty());
        QCOMPARE(s.F->Store.Count(), 3);
        QCOMPARE(SelectedId(*s.F), std::string("BBB00002"));
        QCOMPARE(s.F->MemoCell(1, 0), std::string("there"));
        QVERIFY(!s.F->DataEdited);
        QVERIFY(!s.F->StampChanged);
        QVERIFY(s.F->PickTimer->isActive());
        QCOMPARE(ReadAll(s.P.Path("data.ini")), ini);
        QCOMPARE(Exists(s.P.Path("data.ini")), iniThere);

        s.P.Clipboard.Copy(QStringLiteral("seen ZZZ00009 today"));
        s.F->PickTimerTimer();
        QVERIFY(!s.P.Prompt.BoxTexts().contains(kNewId));
        s.P.Clipboard.Copy(QStringLiteral("seen QQQ00001 today"));
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        s.F->PickTimerTimer();
        QVERIFY(s.P.Prompt.BoxTexts().contains(kNewId)); // a new ID is still asked about
    }

    // Inside long work the records stay as they are; the file is loaded once it has ended.
    void changedFileWaitsForLongWork() {
        Started s;
        s.Arrives({Rec("AAA00001", "a"), Rec("BBB00002", "b"), Rec("CCC00003", "c")});
        {
            LongWork work;
            s.F->DataFileChangedOnDisk();
            QCOMPARE(s.F->Store.Count(), 2);
        }
        QTRY_COMPARE(s.F->Store.Count(), 3);
    }

    // The watch follows the file through replacements by rename, one after another.
    void theWatchFollowsReplacementsByRename() {
        Started s;
        s.Arrives({Rec("AAA00001", "a"), Rec("BBB00002", "b"), Rec("CCC00003", "c")});
        QTRY_COMPARE_WITH_TIMEOUT(s.F->Store.Count(), 3, 10000);
        s.Arrives({Rec("AAA00001", "a"), Rec("BBB00002", "b"), Rec("CCC00003", "c"),
                   Rec("DDD00004", "d")});
        QTRY_COMPARE_WITH_TIMEOUT(s.F->Store.Count(), 4, 10000);
        QCOMPARE(SelectedId(*s.F), std::string("BBB00002"));
    }

    // A file that no longer loads is not taken; the user is told once.
    void fileThatDoesNotLoadIsNotTaken() {
        Started s;
        WriteAll(s.Data + ".new", std::string(300, 'n'));
        QVERIFY(::rename((s.Data + ".new").c_str(), s.Data.c_str()) == 0);
        s.F->DataFileChangedOnDisk();
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts().size(), 1);
        QVERIFY(s.P.Prompt.BoxTexts()[0].contains(QStringLiteral("読み込めません")));
        QCOMPARE(s.F->Store.Count(), 2);
        QCOMPARE(SelectedId(*s.F), std::string("BBB00002"));
    }

    // With edits here the file is left for the save, which merges: both sides' records are
    // kept, a field changed on both sides keeps this side's value and is listed by ID, the
    // merged records are shown, and the replaced file is kept as a backup.
    void savingEditsMergesTheChangedFile() {
        Started s;
        s.F->Store.ReplaceHandle(s.F->Store.IdAt(0), "mine");
        s.F->Store.Insert(Rec("MMM00003", "here"));
        s.F->DataEdited = true;
        s.Arrives({Rec("AAA00001", "theirs", "m1"), Rec("BBB00002", "b", "m2 there"),
                   Rec("OOO00004", "there")});
        const std::string theirs = ReadAll(s.Data);
        QCOMPARE(s.F->Store.Count(), 3); // the save finds the change (the watch not yet)

        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        const auto seen = AnswerConflictList(s.P.Prompt); // the notice with the conflicts listed
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kEditedQuestion, ChangedElsewhere(s.Data)}));
        QCOMPARE(seen->Notice, QStringLiteral("他で変更された内容と合わせました。\r\n"
                                              "次のIDは両方で違う変更があり、こちらの内容を残し"
                                              "ました:\r\nAAA00001 (ﾊﾝﾄﾞﾙ)"));
        for (const PromptEvent& e : s.P.Prompt.Events())
            if (e.Text == ChangedElsewhere(s.Data))
                QCOMPARE(e.Buttons, BoxButtons::YesNoCancel);
        QCOMPARE(s.F->Store.Count(), 4);
        QCOMPARE(SelectedId(*s.F), std::string("BBB00002"));
        QCOMPARE(s.F->MemoCell(1, 0), std::string("m2 there"));
        QVERIFY(!s.F->DataEdited);

        TIdStore saved;
        QVERIFY(LoadDataFile(s.Data, saved).Ok());
        QCOMPARE(saved.Count(), 4);
        QCOMPARE(std::string(saved.IdAt(0)->Rec.Handle()), std::string("mine"));
        QVERIFY(saved.FindID("MMM00003") >= 0);
        QVERIFY(saved.FindID("OOO00004") >= 0);
        const auto backups = ListBackups(s.Data);
        QCOMPARE(backups.size(), std::size_t{1});
        QCOMPARE(ReadAll(backups[0].Path), theirs);

        // The merged file is the base now: the next change there merges without a conflict.
        s.F->Store.Insert(Rec("NNN00005", "here"));
        s.F->DataEdited = true;
        s.Arrives({Rec("AAA00001", "mine", "m1"), Rec("BBB00002", "b", "m2 there"),
                   Rec("MMM00003", "here"), Rec("OOO00004", "there"), Rec("PPP00006", "p")});
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts().size(), 2);
        QCOMPARE(s.F->Store.Count(), 6);
    }
};

QObject* NewSyncTest() {
    return new SyncTest;
}

#include "SyncTest.moc"
