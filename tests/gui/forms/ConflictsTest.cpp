// A merge's conflicts listed with both values, the other value taken per field or for the
// whole record; a record's earlier values listed per kept version and put back. Each is an
// ordinary edit: unsaved until the save, which writes it.
#include "core/store/DataFile.h"
#include "forms/Quorix.h"

#include "ConflictTestSupport.h"
#include "FormsTestSupport.h"

#include <QRegularExpression>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

TIdRecord Loaded(const std::string& path, int at) {
    TIdStore store;
    if (!LoadDataFile(path, store).Ok() || at >= store.Count())
        return {};
    return store.IdAt(at)->Rec.Record();
}

std::string Value(const TIdRecord& r, Field f) {
    return std::string(r.Get(f));
}

} // namespace

class ConflictsTest : public QObject {
    Q_OBJECT

    // AAA00001 edited here (handle, memo 1, memo 2) and there (handle, memo 1): the change
    // arriving is merged at once, and the handle and memo 1 are conflicts.
    struct Conflicted : StartedProgram {
        Conflicted() : StartedProgram({Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2")}) {
            F->SetIDlistIndex(0);
            F->IDlistClick();
            F->PickTimerTimer(); // the clipboard emptied by the load
            TStoredRecord& r = F->Store.RecordAt(0);
            r.SetMemo(1, EncodeCp932("ここ"));
            r.SetMemo(2, "mine2");
            F->Store.ReplaceHandle(F->Store.IdAt(0), "mine");
            F->DataEdited = true;
            P.Prompt.Clear();
            WriteData(Data, {Rec("AAA00001", "theirs", "あちら"), Rec("BBB00002", "b", "m2")});
        }
    };

private slots:
    void takingTheOtherValue_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("memo1");
        QTest::addColumn<QStringList>("linesAfter");
        QTest::newRow("one field")
            << "TakeField"
            << "mine"
            << "あちら"
            << QStringList{"AAA00001 | ﾊﾝﾄﾞﾙ | mine | theirs", "AAA00001 | Memo1 | あちら | ここ"};
        QTest::newRow("whole record")
            << "TakeRecord"
            << "theirs"
            << "あちら"
            << QStringList{"AAA00001 | ﾊﾝﾄﾞﾙ | theirs | mine", "AAA00001 | Memo1 | あちら | ここ"};
    }

    // The notice lists each conflicting field with both values; taking the other value of the
    // chosen field (line 2) or of every field of its record changes the record as an edit,
    // shown at once, the list showing what the record holds now; the fields not taken keep
    // their bytes, and the save writes the result.
    void takingTheOtherValue() {
        QFETCH(QString, button);
        QFETCH(QString, handle);
        QFETCH(QString, memo1);
        QFETCH(QStringList, linesAfter);
        Conflicted s;
        const std::uint64_t changes = s.F->Store.ChangeCount();
        QStringList linesTaken;
        const auto seen = AnswerConflictList(s.P.Prompt, [&](TConflictList& d) {
            QCOMPARE(Unnamed(d), QStringList());
            ClickOnLine(d, 1, 0, button.toLatin1().constData());
            linesTaken = TableLines(*d.List);
        });
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
        QCOMPARE(seen->Lines, (QStringList{"AAA00001 | ﾊﾝﾄﾞﾙ | mine | theirs",
                                           "AAA00001 | Memo1 | ここ | あちら"}));
        QCOMPARE(linesTaken, linesAfter);
        const TIdRecord& rec = s.F->Store.IdAt(0)->Rec.Record();
        QCOMPARE(QString::fromStdString(DecodeCp932(rec.Handle())), handle);
        QCOMPARE(QString::fromStdString(DecodeCp932(rec.Memo(1))), memo1);
        QCOMPARE(Value(rec, Field::Memo2), std::string("mine2")); // no conflict: kept
        QCOMPARE(s.F->MemoCell(1, 0), EncodeCp932(memo1.toStdString()));
        QVERIFY(s.F->Store.ChangeCount() > changes);
        QVERIFY(s.F->DataEdited);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        const TIdRecord saved = Loaded(s.Data, 0);
        QCOMPARE(QString::fromStdString(DecodeCp932(saved.Handle())), handle);
        QCOMPARE(QString::fromStdString(DecodeCp932(saved.Memo(1))), memo1);
        QCOMPARE(Value(saved, Field::Memo2), std::string("mine2"));
    }

    // Taking the other value of a record that changed meanwhile is refused and told; nothing
    // is written over the newer value.
    void aRecordChangedMeanwhileIsNotOverwritten() {
        Conflicted s;
        s.P.Prompt.AnswerModal(true, [&](QDialog& d) {
            s.F->Store.RecordAt(0).SetMemo(1, "newer");
            ClickOnLine(d, 1, 0, "TakeField");
        });
        s.F->DataFileChangedOnDisk();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{
                     QStringLiteral("ID[ AAA00001 ]のﾃﾞｰﾀは変更か削除されたため、戻せません。")});
        QCOMPARE(Value(s.F->Store.IdAt(0)->Rec.Record(), Field::Memo1), std::string("newer"));
    }

    // A notice given after the save placed the merge lists both values but takes none.
    void aListThatCannotTakeShowsBothValuesOnly() {
        TConflictList d(QStringLiteral("notice"),
                        {ConflictEntry{"AAA00001", {Field::Memo3}, {"Memo3"}, {"a"}, {"b"}}}, {});
        QCOMPARE(TableLines(*d.List), QStringList{"AAA00001 | Memo3 | a | b"});
        QVERIFY(!d.TakeField->isVisibleTo(&d));
        QVERIFY(!d.TakeRecord->isVisibleTo(&d));
        QVERIFY(d.CloseButton->isVisibleTo(&d));
    }

    // The history lists the record in every kept version (the file, then its backups) with the
    // version's writer; a field of the backup, or all of it, is put back as an unsaved edit
    // that the next save writes.
    void historyListsVersionsAndPutsValuesBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<std::string>("handle");
        QTest::newRow("one field") << "RestoreField" << std::string("h1");
        QTest::newRow("whole record") << "RestoreRecord" << std::string("h0");
    }

    void historyListsVersionsAndPutsValuesBack() {
        QFETCH(QString, button);
        QFETCH(std::string, handle);
        StartedProgram s({Rec("AAA00001", "h0", "old"), Rec("BBB00002", "b")});
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.F->Store.RecordAt(0).SetMemo(1, "new");
        s.F->Store.ReplaceHandle(s.F->Store.IdAt(0), "h1");
        s.F->DataEdited = true;
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QVERIFY(!s.F->DataEdited);
        s.P.Prompt.Clear();

        QStringList lines;
        QString writer;
        s.P.Prompt.AnswerModal(true, [&](QDialog& d) {
            auto* t = d.findChild<QTableWidget*>(QStringLiteral("List"));
            for (int row = 0; row < t->rowCount(); ++row)
                lines << t->item(row, THistoryList::ColVersion)->text() + " | " +
                             t->item(row, THistoryList::ColHandle)->text() + " | " +
                             t->item(row, THistoryList::ColMemo1)->text();
            writer = t->item(0, THistoryList::ColWriter)->text();
            QCOMPARE(Unnamed(d), QStringList());
            ClickOnLine(d, 1, THistoryList::ColMemo1, button.toLatin1().constData());
        });
        s.F->HistoryClick();
        QCOMPARE(s.P.Prompt.Events().back().Name, QStringLiteral("HistoryList"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("現在のﾌｧｲﾙ | h1 | new"));
        QVERIFY(lines[1].endsWith(QStringLiteral(" | h0 | old")));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(writer).hasMatch());

        const TIdRecord& rec = s.F->Store.IdAt(0)->Rec.Record();
        QCOMPARE(Value(rec, Field::Memo1), std::string("old"));
        QCOMPARE(Value(rec, Field::Handle), handle);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("old"));
        QVERIFY(s.F->DataEdited);

        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(Value(Loaded(s.Data, 0), Field::Memo1), std::string("old"));
        QCOMPARE(Value(Loaded(s.Data, 0), Field::Handle), handle);
    }
};

QObject* NewConflictsTest() {
    return new ConflictsTest;
}

#include "ConflictsTest.moc"
