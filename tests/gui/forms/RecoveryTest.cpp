// Unsaved work kept on disk: the recovery file follows the changes, is offered at the next
// start (restored as unsaved edits, or put aside), goes when the data are saved or let go,
// and the end that nobody can answer writes it without a box.
#include "core/store/Recovery.h"
#include "forms/Quorix.h"

#include "FormsTestSupport.h"

#include <QTest>

#include <sys/stat.h>

using namespace quorix;
using namespace quorix::test;

namespace {

bool Offered(const ScriptedPrompt& p) {
    for (const QString& t : p.BoxTexts())
        if (t.contains(QStringLiteral("保存されないまま終わった変更があります")))
            return true;
    return false;
}

std::string Memo1Of(const TQuorixForm& f, const std::string& id) {
    const int pos = f.Store.FindID(id);
    return pos < 0 ? "(none)" : std::string(f.Store.IdAt(pos)->Rec.Memo(1));
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

    // A program whose data were changed and kept in the recovery file, then ended without a
    // close (a crash, kill -9).
    struct Crashed : StartedProgram {
        std::string Recovery;
        Crashed() : StartedProgram({Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2")}) {
            Recovery = RecoveryFileFor(Data);
            F->Store.RecordAt(F->Store.FindID("BBB00002")).SetMemo(1, "edited");
            F->Store.Insert(Rec("NEW00001", "new one"));
            F->DataEdited = true;
            F->KeepRecovery();
            F.reset();
        }
    };

private slots:
    void init() {
        QTemporaryDir* state = new QTemporaryDir;
        FState.reset(state);
        qputenv("XDG_STATE_HOME", state->path().toUtf8());
    }

    // Changes reach the recovery file at the timer's next tick; it is the user's alone.
    void changesAreKeptWhileUnsaved() {
        StartedProgram s({Rec("AAA00001", "a")});
        const std::string path = RecoveryFileFor(s.Data);
        s.F->KeepRecovery();
        QVERIFY(!Exists(path)); // nothing unsaved
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.F->DataEdited = true;
        QTRY_VERIFY(Exists(path));
        struct stat st {};
        QCOMPARE(::stat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QVERIFY(s.P.Prompt.Events().empty());
    }

    // Answered Yes (the default): the changes come back as unsaved edits; closing with Yes
    // saves them and the recovery file goes.
    void restoredAtTheNextStartAndSavedOnClose() {
        Crashed c;
        QVERIFY(Exists(c.Recovery));
        c.P.Prompt.AnswerBox(BoxAnswer::Yes);
        auto f = c.P.Start(c.Data);
        QVERIFY(Offered(c.P.Prompt));
        QCOMPARE(f->Store.Count(), 3);
        QCOMPARE(Memo1Of(*f, "BBB00002"), std::string("edited"));
        QVERIFY(f->DataEdited);
        c.P.Prompt.Clear();
        c.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QVERIFY(f->FormClose());
        QVERIFY(c.P.Prompt.BoxTexts().contains(kEditedQuestion));
        QVERIFY(!Exists(c.Recovery));
        TIdStore saved;
        QVERIFY(LoadDataFile(c.Data, saved).Ok());
        QCOMPARE(saved.Count(), 3);
    }

    // The data file changed meanwhile: both changes are there.
    void restoreMergesWithTheFileAsItIsNow() {
        Crashed c;
        WriteData(c.Data, {Rec("AAA00001", "a", "from elsewhere"), Rec("BBB00002", "b", "m2"),
                           Rec("CCC00003", "c")});
        c.P.Prompt.AnswerBox(BoxAnswer::Yes);
        auto f = c.P.Start(c.Data);
        QCOMPARE(f->Store.Count(), 4);
        QCOMPARE(Memo1Of(*f, "AAA00001"), std::string("from elsewhere"));
        QCOMPARE(Memo1Of(*f, "BBB00002"), std::string("edited"));
        QCOMPARE(Memo1Of(*f, "NEW00001"), std::string(""));
        QVERIFY(f->DataEdited);
    }

    // Answered No: the file stays as it is and the recovery file is put aside, not offered
    // again.
    void declinedIsKeptAside() {
        Crashed c;
        c.P.Prompt.AnswerBox(BoxAnswer::No);
        auto f = c.P.Start(c.Data);
        QVERIFY(Offered(c.P.Prompt));
        QCOMPARE(f->Store.Count(), 2);
        QVERIFY(!f->DataEdited);
        QVERIFY(!Exists(c.Recovery));
        QVERIFY(Exists(c.Recovery + ".1"));
        f.reset();
        c.P.Prompt.Clear();
        auto again = c.P.Start(c.Data);
        QVERIFY(!Offered(c.P.Prompt));
    }

    // A switch to a file that an earlier run left unsaved offers it as well.
    void offeredWhenSwitchedTo() {
        Crashed c;
        const std::string other = c.P.Path("other.dat");
        WriteData(other, {Rec("ZZZ00001", "z")});
        auto f = c.P.Start(other);
        QVERIFY(!Offered(c.P.Prompt));
        QVERIFY(f->OpenRequestedFile(c.Data));
        c.P.Prompt.AnswerBox(BoxAnswer::Yes);
        f->KeepRecovery();
        QVERIFY(Offered(c.P.Prompt));
        QCOMPARE(f->Store.Count(), 3);
        QVERIFY(f->DataEdited);
    }

    // A damaged recovery file is said and put aside; the data load as they are.
    void damagedIsSaidAndKeptAside() {
        Crashed c;
        WriteAll(c.Recovery, ReadAll(c.Recovery).substr(0, 100));
        auto f = c.P.Start(c.Data);
        QCOMPARE(c.P.Prompt.BoxTexts().size(), 1);
        QVERIFY(c.P.Prompt.BoxTexts()[0].contains(QStringLiteral("壊れているため使えません")));
        QCOMPARE(f->Store.Count(), 2);
        QVERIFY(Exists(c.Recovery + ".1"));
    }

    // Declining the save at a close lets the changes go, the recovery file with them.
    void declinedAtCloseRemovesIt() {
        StartedProgram s({Rec("AAA00001", "a")});
        const std::string path = RecoveryFileFor(s.Data);
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.F->DataEdited = true;
        s.F->KeepRecovery();
        QVERIFY(Exists(path));
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        QVERIFY(s.F->FormClose());
        QVERIFY(!Exists(path));
    }

    // The end that nobody can answer: no box, the data file as it was, the recovery file and
    // the settings written.
    void anUnaskedEndShowsNothingAndKeepsTheWork() {
        StartedProgram s({Rec("AAA00001", "a")});
        const std::string data = ReadAll(s.Data);
        const std::string path = RecoveryFileFor(s.Data);
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.F->DataEdited = true;
        QFile::remove(QString::fromStdString(s.P.Path("data.ini")));
        s.F->EndUnasked();
        QVERIFY(s.P.Prompt.Events().empty());
        QCOMPARE(ReadAll(s.Data), data);
        QVERIFY(Exists(path));
        QVERIFY(Exists(s.P.Path("data.ini")));
        // Nothing more is written afterwards.
        s.F->Store.Insert(Rec("NEW00002", "n"));
        const std::string kept = ReadAll(path);
        s.F->KeepRecovery(true);
        QCOMPARE(ReadAll(path), kept);
    }

    // Pick stamps alone come back as stamps: saved on closing without the edit question.
    void stampsComeBackAsStamps() {
        std::string recovery;
        Program p;
        const std::string data = p.Path("data.dat");
        WriteData(data, {Rec("AAA00001", "a", "", "2020/01/02 3:04:05")});
        {
            auto f = p.Start(data);
            f->Store.RecordAt(0).SetLastPick("2026/12/16 7:00:00");
            f->StampChanged = true;
            f->KeepRecovery();
            recovery = RecoveryFileFor(data);
            QVERIFY(Exists(recovery));
        }
        p.Prompt.Clear();
        p.Prompt.AnswerBox(BoxAnswer::Yes);
        auto f = p.Start(data);
        QVERIFY(f->StampChanged);
        QVERIFY(!f->DataEdited);
        QCOMPARE(std::string(f->Store.IdAt(0)->Rec.LastPick()), std::string("2026/12/16 7:00:00"));
    }

private:
    std::unique_ptr<QTemporaryDir> FState;
};

QObject* NewRecoveryTest() {
    return new RecoveryTest;
}

#include "RecoveryTest.moc"
