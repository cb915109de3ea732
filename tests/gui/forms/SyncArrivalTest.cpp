// The main window and a data file changed on disk while this side has unsaved edits, and a
// data file that goes away or stops loading: merged at once, never stale, nothing lost.
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "forms/Quorix.h"

#include "ConflictTestSupport.h"
#include "FormsTestSupport.h"

#include <QTest>

#include <cstdio>

using namespace quorix;
using namespace quorix::test;

namespace {

const QString kMerged = QStringLiteral("他で変更された内容と合わせました。");

std::vector<TIdRecord> Members(int n) {
    std::vector<TIdRecord> recs;
    for (int i = 0; i < n; ++i)
        recs.push_back(Rec("MEM0000" + std::to_string(i), "h" + std::to_string(i)));
    return recs;
}

std::vector<TIdRecord> Loaded(const std::string& path) {
    TIdStore store;
    if (!LoadDataFile(path, store).Ok())
        return {};
    std::vector<TIdRecord> v;
    for (int i = 0; i < store.Count(); ++i)
        v.push_back(store.IdAt(i)->Rec.Record());
    return v;
}

QString Path(const std::string& path) {
    return QString::fromStdString(path);
}

} // namespace

class SyncArrivalTest : public QObject {
    Q_OBJECT

    struct Started : StartedProgram {
        explicit Started(const std::vector<TIdRecord>& recs = {Rec("AAA00001", "a", "m1"),
                                                               Rec("BBB00002", "b", "m2")})
            : StartedProgram(recs) {
            F->SetIDlistIndex(1);
            F->IDlistClick();
            F->PickTimerTimer(); // the clipboard emptied by the load
            P.Prompt.Clear();
        }
        void Arrives(const std::vector<TIdRecord>& recs) { WriteData(Data, recs); }
    };

private slots:
    // A pick stamps a record, which is unsaved: the other machine's changes are merged in at
    // once all the same, the later pick kept, the result still unsaved; the save that follows
    // writes it without merging the file a second time.
    void aChangeArrivingAfterAPickIsMergedAtOnce() {
        Started s;
        s.F->Store.RecordAt(0).SetLastPick("2030/01/01 0:00:00");
        s.F->StampChanged = true;
        s.Arrives({Rec("AAA00001", "a", "m1", "2025/01/01 0:00:00"), Rec("BBB00002", "b", "there"),
                   Rec("ZZZ00009", "z")});
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(s.F->Store.Count(), 3);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("there")); // BBB00002 still shown
        QCOMPARE(std::string(s.F->Store.IdAt(0)->Rec.LastPick()),
                 std::string("2030/01/01 0:00:00"));
        QVERIFY(s.F->StampChanged);
        QVERIFY(!s.F->DataEdited);

        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList()); // no "changed elsewhere" question
        const auto saved = Loaded(s.Data);
        QCOMPARE(saved.size(), std::size_t{3});
        QCOMPARE(std::string(saved[0].LastPick()), std::string("2030/01/01 0:00:00"));
    }

    // Conflicts and records removed there are listed when the change arrives.
    void conflictsAndRemovalsAreListedOnArrival() {
        Started s;
        s.F->Store.ReplaceHandle(s.F->Store.IdAt(0), "mine");
        s.F->DataEdited = true;
        s.Arrives({Rec("AAA00001", "theirs", "m1")});
        const auto seen = AnswerConflictList(s.P.Prompt); // the notice with the conflicts listed
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(seen->Notice,
                 kMerged + QStringLiteral("\r\n次のIDは両方で違う変更があり、こちらの内容を"
                                          "残しました:\r\nAAA00001 (ﾊﾝﾄﾞﾙ)\r\n"
                                          "次のIDは他で削除されたため、削除しました:\r\n"
                                          "BBB00002"));
        QCOMPARE(s.F->Store.Count(), 1);
        QCOMPARE(std::string(s.F->Store.IdAt(0)->Rec.Handle()), std::string("mine"));
        QVERIFY(s.F->DataEdited);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QCOMPARE(Loaded(s.Data).size(), std::size_t{1});
    }

    // Two records of one ID: the first picked here and deleted there. Each keeps its own
    // stamps, and the deletion of a record picked here is listed.
    void aRepeatedIdPickedHereAndDeletedThereKeepsItsOwnRecord() {
        TIdRecord first = Rec("ABC00001", "first"), second = Rec("ABC00001", "second");
        first.Set(Field::FirstRegist, "2020/01/02 3:04:05");
        second.Set(Field::FirstRegist, "2021/05/06 7:08:09");
        second.Set(Field::LastPick, "2021/05/06 7:08:09");
        Started s({first, second});
        s.F->Store.RecordAt(0).SetLastPick("2030/01/01 0:00:00");
        s.F->StampChanged = true;
        s.Arrives({second});
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{kMerged + QStringLiteral("\r\n次のIDは両方で違う変更があり、こちらの"
                                                      "内容を残しました:\r\nABC00001 (一方で削除、"
                                                      "他方で変更)")});
        QCOMPARE(s.F->Store.Count(), 2);
        QCOMPARE(std::string(s.F->Store.IdAt(0)->Rec.Handle()), std::string("first"));
        QCOMPARE(std::string(s.F->Store.IdAt(0)->Rec.LastPick()),
                 std::string("2030/01/01 0:00:00"));
        QCOMPARE(std::string(s.F->Store.IdAt(1)->Rec.Handle()), std::string("second"));
        QCOMPARE(std::string(s.F->Store.IdAt(1)->Rec.LastPick()),
                 std::string("2021/05/06 7:08:09"));
    }

    // A copy cut short (8 records became 3) is not taken silently. Reloading a clean window
    // asks, keeping the data here by default with the other version among the backups; with
    // edits here the merge lists the removals and may be cancelled, with the same effect.
    void aVersionRemovingManyRecordsIsNotTakenSilently_data() {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<BoxAnswer>("answer");
        QTest::addColumn<bool>("taken");
        QTest::newRow("reload, keep (yes)") << false << BoxAnswer::Yes << false;
        QTest::newRow("reload, box closed") << false << BoxAnswer::Closed << false;
        QTest::newRow("reload, take (no)") << false << BoxAnswer::No << true;
        QTest::newRow("merge, cancel") << true << BoxAnswer::Cancel << false;
        QTest::newRow("merge, ok") << true << BoxAnswer::Ok << true;
    }
    void aVersionRemovingManyRecordsIsNotTakenSilently() {
        QFETCH(bool, edited);
        QFETCH(BoxAnswer, answer);
        QFETCH(bool, taken);
        const auto all = Members(8);
        Started s(all);
        if (edited) {
            s.F->Store.RecordAt(0).SetMemo(1, "here");
            s.F->DataEdited = true;
        }
        const std::vector<TIdRecord> cut(all.begin(), all.begin() + 3);
        s.Arrives(cut);
        const std::string cutBytes = ReadAll(s.Data);
        s.P.Prompt.AnswerBox(answer);
        s.F->DataFileChangedOnDisk();
        const QStringList texts = s.P.Prompt.BoxTexts();
        QCOMPARE(texts.size(), 1);
        const QString listed = QStringLiteral("\r\nMEM00003\r\nMEM00004\r\nMEM00005\r\nMEM00006"
                                              "\r\nMEM00007\r\n");
        if (edited) {
            QCOMPARE(texts[0], QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + Path(s.Data) +
                                   QStringLiteral("]は他で変更されています。\r\n合わせると8件の"
                                                  "うち5件のIDが削除されます:") +
                                   listed +
                                   QStringLiteral("OK: 合わせます。\r\nｷｬﾝｾﾙ: 今のﾃﾞｰﾀを使い、"
                                                  "他で変更されたﾌｧｲﾙはﾊﾞｯｸｱｯﾌﾟに残します。"));
        } else {
            QCOMPARE(texts[0], QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + Path(s.Data) +
                                   QStringLiteral("]は他で変更され、8件のうち5件のIDがなくなって"
                                                  "います:") +
                                   listed +
                                   QStringLiteral("はい: 今のﾃﾞｰﾀを使い、他で変更されたﾌｧｲﾙは"
                                                  "ﾊﾞｯｸｱｯﾌﾟに残します。\r\nいいえ: 他で変更"
                                                  "されたﾌｧｲﾙを読み込みます。"));
        }
        if (taken) {
            QCOMPARE(s.F->Store.Count(), 3);
            QCOMPARE(s.F->DataEdited, edited);
            QVERIFY(ListBackups(s.Data).empty());
            return;
        }
        QCOMPARE(s.F->Store.Count(), 8);
        QVERIFY(s.F->DataEdited);
        const auto backups = ListBackups(s.Data);
        QCOMPARE(backups.size(), std::size_t{1});
        QCOMPARE(ReadAll(backups[0].Path), cutBytes);
        // The save writes the data here back, without a merge that would remove them.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QCOMPARE(Loaded(s.Data).size(), std::size_t{8});
    }

    // A sync tool removes the file, then renames its new one to the name: the file found
    // missing is waited for, and taken as changed elsewhere when it comes.
    void aFileReplacedInTwoStepsIsWaitedFor() {
        Started s;
        QVERIFY(std::remove(s.Data.c_str()) == 0);
        s.F->DataFileChangedOnDisk();
        s.Arrives({Rec("AAA00001", "a"), Rec("BBB00002", "b"), Rec("CCC00003", "c")});
        QTRY_COMPARE_WITH_TIMEOUT(s.F->Store.Count(), 3, 10000);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QVERIFY(!s.F->DataEdited);
    }

    // A data file deleted elsewhere (a sync tool carrying a deletion): the data here count as
    // unsaved, told once; the close asks, and the save writes them back.
    void aDeletedFileMakesTheDataUnsaved() {
        Started s;
        QVERIFY(std::remove(s.Data.c_str()) == 0);
        s.F->DataFileChangedOnDisk();
        QTRY_VERIFY_WITH_TIMEOUT(s.F->DataEdited, 10000);
        const QString gone = QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + Path(s.Data) +
                             QStringLiteral("]は他で削除されました。\r\n今のﾃﾞｰﾀは未保存として"
                                            "扱い、保存する時に書き戻します。");
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{gone});
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{gone});
        QCOMPARE(s.F->Store.Count(), 2);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QVERIFY(s.F->close());
        QVERIFY(s.P.Prompt.BoxTexts().contains(kEditedQuestion));
        QCOMPARE(Loaded(s.Data).size(), std::size_t{2});
    }

    // A data file replaced by one that does not load: the data here count as unsaved; the
    // save writes them back and keeps the broken file as a backup.
    void anUnloadableFileMakesTheDataUnsaved() {
        Started s;
        const std::string broken(300, 'n');
        WriteAll(s.Data + ".new", broken);
        QVERIFY(::rename((s.Data + ".new").c_str(), s.Data.c_str()) == 0);
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts().size(), 1);
        QVERIFY(s.P.Prompt.BoxTexts()[0].endsWith(
            QStringLiteral("今のﾃﾞｰﾀは未保存として扱い、保存する時に書き戻します"
                           "(読み込めないﾌｧｲﾙはﾊﾞｯｸｱｯﾌﾟに残します)。")));
        QVERIFY(s.F->DataEdited);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QCOMPARE(Loaded(s.Data).size(), std::size_t{2});
        const auto backups = ListBackups(s.Data);
        QCOMPARE(backups.size(), std::size_t{1});
        QCOMPARE(ReadAll(backups[0].Path), broken);
    }
};

QObject* NewSyncArrivalTest() {
    return new SyncArrivalTest;
}

#include "SyncArrivalTest.moc"
