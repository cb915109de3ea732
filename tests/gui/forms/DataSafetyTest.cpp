// Nothing the user changed is dropped: a failed write keeps the window open, unnamed data is
// offered save-as before a switch, and a file changed by another program is not overwritten
// without asking.
#include "FormsTestSupport.h"

#include "core/store/AtomicFile.h"
#include "core/store/SaveRound.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <sys/time.h>

using namespace quorix;
using namespace quorix::test;

namespace {

const QString kDiskFull = QStringLiteral("書込ｴﾗｰ: ﾃﾞｨｽｸがいっぱいです");
const QString kSaveNew = QStringLiteral("新規ﾃﾞｰﾀを保存しますか？");

// Every write of the data file `path` fails with a full disk while this lives.
struct DiskFull {
    explicit DiskFull(const std::string& path) {
        AtomicFileWriter::InjectFaultForTesting(0, ENOSPC, path);
    }
    ~DiskFull() { AtomicFileWriter::InjectFaultForTesting(-1, 0); }
};

void Touch(const std::string& path, time_t ago) {
    const time_t then = ::time(nullptr) - ago;
    const struct timeval tv[2] = {{then, 0}, {then, 0}};
    ::utimes(path.c_str(), tv);
}

} // namespace

class DataSafetyTest : public QObject {
    Q_OBJECT

    struct Started : StartedProgram {
        Started() : StartedProgram({Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2")}) {}
    };

private slots:
    void closeAfterAFailedWriteIsRefusedAndAsksAgain() {
        Started s;
        const std::string before = ReadAll(s.Data);
        s.F->Store.Insert(Rec("NEW00003", "n"));
        s.F->DataEdited = true;
        {
            DiskFull full(s.Data);
            s.P.Prompt.AnswerBox(BoxAnswer::Yes);
            QVERIFY(!s.F->close());
            QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kEditedQuestion, kDiskFull}));
            QVERIFY(s.F->DataEdited);
            QCOMPARE(s.F->Store.Count(), 3);
            QVERIFY(s.F->PickTimer->isActive());
            QCOMPARE(ReadAll(s.Data), before);
            // The second attempt asks again and fails again.
            s.P.Prompt.Clear();
            s.P.Prompt.AnswerBox(BoxAnswer::Yes);
            QVERIFY(!s.F->close());
            QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kEditedQuestion, kDiskFull}));
        }
        // Space freed: the close saves and ends.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QVERIFY(s.F->close());
        QVERIFY(ReadAll(s.Data).find("NEW00003") != std::string::npos);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
    }

    // Another program (a sync tool) puts its version in place while the window saves, at
    // each step of the save: that version is merged in and saved too, and told.
    void aVersionPutInPlaceDuringTheSaveIsMergedAndTold_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("new file written") << QStringLiteral("written");
        QTest::newRow("backup kept") << QStringLiteral("backup");
    }
    void aVersionPutInPlaceDuringTheSaveIsMergedAndTold() {
        QFETCH(QString, step);
        Started s;
        s.F->Store.Insert(Rec("NEW00003", "n"));
        s.F->DataEdited = true;
        const std::string theirs = s.P.Path("theirs.dat");
        WriteData(theirs,
                  {Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2"), Rec("SYN00004", "s")});
        struct Hook {
            ~Hook() { SetSaveStepHookForTesting(nullptr); }
        } hook;
        const std::string at = step.toStdString();
        SetSaveStepHookForTesting([&](const char* now) {
            if (at == now) {
                ::rename(theirs.c_str(), s.Data.c_str());
                SetSaveStepHookForTesting(nullptr);
            }
        });
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        const QStringList texts = s.P.Prompt.BoxTexts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[1].contains(QStringLiteral("合わせて保存しました")), qPrintable(texts[1]));
        const std::string saved = ReadAll(s.Data);
        QVERIFY(saved.find("NEW00003") != std::string::npos);
        QVERIFY(saved.find("SYN00004") != std::string::npos);
        QVERIFY(saved.find("AAA00001") != std::string::npos);
        QVERIFY(!s.F->DataEdited);
        QCOMPARE(s.F->Store.Count(), 4);
    }

    // The folder takes no temporary file, so the data file is rewritten in place, and that
    // write fails after the header: the failure is told, nothing is taken as saved, and the
    // next save writes every record.
    void inPlaceSaveFailingPartWayKeepsTheEdits() {
        Started s;
        s.F->Store.Insert(Rec("NEW00003", "n"));
        s.F->DataEdited = true;
        s.F->StampChanged = true;
        WriteAll(s.P.Path("QuorixW.ini"), ""); // the settings, rewritten in place as well
        AtomicFileWriter::InjectTempFailureForTesting(EACCES);
        struct NoInjection {
            ~NoInjection() {
                AtomicFileWriter::InjectTempFailureForTesting(0);
                AtomicFileWriter::InjectFaultForTesting(-1, 0);
            }
        } noInjection;
        AtomicFileWriter::InjectFaultForTesting(TIdRecord::kSize + 100, ENOSPC, s.Data);
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Failed);
        // The file is as it was, and the message says so.
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 (QStringList{kEditedQuestion, kDiskFull + QStringLiteral("\nﾃﾞｰﾀﾌｧｲﾙ[") +
                                                   QString::fromStdString(s.Data) +
                                                   QStringLiteral("]は変更されていません。")}));
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.F->StampChanged);
        QCOMPARE(s.F->Store.Count(), 3);

        // Space freed; the folder still takes no temporary file.
        AtomicFileWriter::InjectFaultForTesting(-1, 0);
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QVERIFY(!s.F->DataEdited);
        QVERIFY(!s.F->StampChanged);
        StringSink expected;
        WriteDataFile(expected, s.F->Store);
        QCOMPARE(ReadAll(s.Data), expected.Bytes());
        QCOMPARE(QDir(s.P.Dir.path()).entryList(QStringList{"*.tmp*"}, QDir::Hidden | QDir::Files),
                 QStringList());
    }

    void stampsWhoseWriteFailedAreAskedForNextTime() {
        Started s;
        const std::string before = ReadAll(s.Data);
        s.F->StampChanged = true;
        DiskFull full(s.Data);
        QVERIFY(!s.F->close());
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kDiskFull});
        QVERIFY(s.F->StampChanged);
        // Asked now, the user may close without them.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        QVERIFY(s.F->close());
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QCOMPARE(ReadAll(s.Data), before);
    }

    void switchAfterAFailedWriteKeepsTheData() {
        Started s;
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("ZZZ00009", "z")});
        s.F->StampChanged = true;
        DiskFull full(s.Data);
        s.P.Prompt.AnswerFile(QString::fromStdString(other));
        s.F->SelectFileClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kDiskFull});
        QCOMPARE(s.F->DataFileName, s.Data);
        QCOMPARE(s.F->Store.Count(), 2);
        QVERIFY(s.F->StampChanged);
        QCOMPARE(s.P.Prompt.Events().size(), std::size_t(1)); // no open dialog
        QVERIFY(s.F->PickTimer->isActive());
    }

    void closingUnnamedDataWhoseSaveAsFailedKeepsTheWindow() {
        Started s;
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.P.Prompt.Clear();
        const std::string target = s.P.Path("new.dat");
        DiskFull full(target);
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerFile(QString::fromStdString(target));
        QVERIFY(!s.F->close());
        QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kSaveNew, kDiskFull}));
        QCOMPARE(s.F->Store.Count(), 1);
        QVERIFY(s.F->StampChanged);
        QVERIFY(!Exists(target));
    }

    void switchingUnnamedDataOffersSaveAsFirst_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("save dialog cancelled: no switch") << 0;
        QTest::newRow("saved under a name, then switched") << 1;
        QTest::newRow("not saved, switched") << 2;
    }
    void switchingUnnamedDataOffersSaveAsFirst() {
        QFETCH(int, how);
        Started s;
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("ZZZ00009", "z")});
        const std::string named = s.P.Path("named.dat");
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.F->DataEdited = true;
        s.P.Prompt.Clear();

        s.P.Prompt.AnswerBox(how == 2 ? BoxAnswer::No : BoxAnswer::Yes);
        if (how == 0)
            s.P.Prompt.AnswerFile(std::nullopt);
        if (how == 1)
            s.P.Prompt.AnswerFile(QString::fromStdString(named));
        if (how != 0)
            s.P.Prompt.AnswerFile(QString::fromStdString(other));
        s.F->SelectFileClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.P.Prompt.BoxTexts().value(0), kSaveNew);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
        if (how == 0) {
            QVERIFY(s.F->DataFileName.empty());
            QCOMPARE(s.F->Store.Count(), 1);
            QVERIFY(s.F->DataEdited);
            QVERIFY(s.F->PickTimer->isActive());
            return;
        }
        QCOMPARE(s.F->DataFileName, other);
        QCOMPARE(s.F->Store.Count(), 1);
        QCOMPARE(Exists(named), how == 1);
        if (how == 1)
            QVERIFY(ReadAll(named).find("NEW00001") != std::string::npos);
    }

    void fileChangedByAnotherCopyIsNotOverwrittenSilently() {
        Started s;
        // A second copy of the program on the same file saves first.
        auto second = s.P.Start(s.Data);
        second->Store.Insert(Rec("SEC00002", "second"));
        second->DataEdited = true;
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(second->SaveFile(), SaveOutcome::Done);
        const std::string theirs = ReadAll(s.Data);

        s.F->Store.Insert(Rec("FIR00001", "first"));
        s.F->DataEdited = true;
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Cancelled);
        QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kEditedQuestion, ChangedElsewhere(s.Data)}));
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Warning);
        QCOMPARE(s.P.Prompt.Events().back().Buttons, BoxButtons::YesNoCancel);
        QCOMPARE(s.P.Prompt.BeepCount(), 2);
        QCOMPARE(ReadAll(s.Data), theirs);
        QVERIFY(s.F->DataEdited);
        QCOMPARE(s.F->Store.Count(), 3);

        // Closing on Cancel keeps the window; No overwrites, and the next save asks no more.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        QVERIFY(!s.F->close());
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QVERIFY(ReadAll(s.Data).find("FIR00001") != std::string::npos);
        QVERIFY(ReadAll(s.Data).find("SEC00002") == std::string::npos);
        s.F->StampChanged = true;
        s.P.Prompt.Clear();
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QVERIFY(s.P.Prompt.Events().empty());
    }

    void touchedFileIsAskedAbout() {
        Started s;
        Touch(s.Data, 3600);
        s.F->StampChanged = true;
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Cancelled);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{ChangedElsewhere(s.Data)});
        QVERIFY(s.F->StampChanged);
    }

    // A file not read whole at loading is replaced by a save only when the user says so: a
    // text of the user's named by mistake (refused as no data file), or one whose reading
    // failed (here at the header: shorter than one record).
    void fileNotReadWholeIsReplacedOnlyOnRequest_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("loadBox");
        QTest::addColumn<QString>("saveBox");
        QTest::newRow("not a data file")
            << 300 << "[%1]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。"
            << "[%1]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。　上書きしますか？";
        QTest::newRow("read failure")
            << 100 << "読込ｴﾗｰ: ﾌｧｲﾙの末尾以降を読み込みました"
            << "ﾃﾞｰﾀﾌｧｲﾙ[%1]は全部は読み込めていません。　上書きしますか？";
        QTest::newRow("empty file") << 0 << "ﾃﾞｰﾀﾌｧｲﾙ[%1]は空です(0ﾊﾞｲﾄ)。"
                                    << "ﾃﾞｰﾀﾌｧｲﾙ[%1]は全部は読み込めていません。　上書きしますか？";
    }
    void fileNotReadWholeIsReplacedOnlyOnRequest() {
        QFETCH(int, size);
        QFETCH(QString, loadBox);
        QFETCH(QString, saveBox);
        Program p;
        const std::string path = p.Path("notes.txt");
        const std::string notes(static_cast<std::size_t>(size), 'n');
        WriteAll(path, notes);
        auto f = p.Start(path);
        const QString name = QString::fromStdString(path);
        QCOMPARE(p.Prompt.BoxTexts(), QStringList{loadBox.arg(name)});
        f->Store.Insert(Rec("NEW00001", "n"));
        f->DataEdited = true;

        p.Prompt.Clear();
        p.Prompt.AnswerBox(BoxAnswer::Yes);
        p.Prompt.AnswerBox(BoxAnswer::Cancel);
        QVERIFY(!f->close());
        QCOMPARE(p.Prompt.BoxTexts(), (QStringList{kEditedQuestion, saveBox.arg(name)}));
        QCOMPARE(p.Prompt.Events().back().Kind, BoxKind::Warning);
        QCOMPARE(p.Prompt.Events().back().Buttons, BoxButtons::OkCancel);
        QCOMPARE(ReadAll(path), notes);
        QVERIFY(f->DataEdited);

        // OK replaces it; from then on it is this program's data file.
        p.Prompt.Clear();
        p.Prompt.AnswerBox(BoxAnswer::Yes);
        p.Prompt.AnswerBox(BoxAnswer::Ok);
        QCOMPARE(f->SaveFile(), SaveOutcome::Done);
        QVERIFY(ReadAll(path).find("NEW00001") != std::string::npos);
        f->Store.Insert(Rec("NEW00002", "m"));
        f->DataEdited = true;
        p.Prompt.Clear();
        p.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(f->SaveFile(), SaveOutcome::Done);
        QCOMPARE(p.Prompt.BoxTexts(), QStringList{kEditedQuestion});
    }

    void folderOrFifoNamedAsTheDataFileIsMissing() {
        for (const char* name : {"folder.dat", "fifo.dat"}) {
            Program p;
            const std::string path = p.Path(name);
            if (std::string(name) == "fifo.dat")
                QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
            else
                QVERIFY(QDir().mkdir(QString::fromStdString(path)));
            WriteAll(p.Path("QuorixW.ini"), "[FileName]\nData=\xA2" + path + "\xA3\n");
            auto f = p.Start();
            QCOMPARE(p.Prompt.BoxTexts(),
                     QStringList{QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[") + QString::fromStdString(path) +
                                 QStringLiteral("]がありません。")});
            QCOMPARE(p.Prompt.BeepCount(), 1);
            QCOMPARE(f->Store.Count(), 0);
        }
    }
};

QObject* NewDataSafetyTest() {
    return new DataSafetyTest;
}

#include "DataSafetyTest.moc"
