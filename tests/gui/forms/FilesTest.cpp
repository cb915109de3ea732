// The save step, save-as, switching files, new data and closing.
#include "FormsTestSupport.h"

#include "core/settings/IniGT.h"

#include <QDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace quorix;
using namespace quorix::test;

namespace {

// The keys of a settings file in file order, sections in brackets.
QStringList IniKeys(const std::string& path) {
    QStringList out;
    for (const QString& line : IniLines(path))
        out << line.section(u'=', 0, 0);
    return out;
}

QStringList DirEntries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

} // namespace

class FilesTest : public QObject {
    Q_OBJECT

    // A program started on data.dat with three records.
    struct Started : StartedProgram {
        Started()
            : StartedProgram({Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2"),
                              Rec("CCC00003", "c", "m3")}) {}
    };

private slots:
    void saveWritesSettingsInOrderThenAsksForEdits() {
        Started s;
        s.F->SetIDlistIndex(1);
        s.F->DataEdited = true;
        s.F->Store.RecordAt(0).SetMemo(2, "changed");
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.F->SaveFile();
        QVERIFY(!s.F->PickTimer->isActive());
        QCOMPARE(IniKeys(s.P.Path("QuorixW.ini")),
                 (QStringList{"[Window]", "Pos.Flags",  "Pos.Show",  "Pos.MaxX",   "Pos.MaxY",
                              "Pos.X",    "Pos.Y",      "Pos.XSize", "Pos.YSize",  "Small",
                              "TaskTray", "[FileName]", "Data",      "[LastData]", "IDList",
                              "[Title]",  "memo1",      "memo2",     "memo3",      "memo4",
                              "memo5",    "memo6",      "memo7",     "[HotKey]",   "ModFlag",
                              "DefKey"}));
        const QStringList lines = IniLines(s.P.Path("QuorixW.ini"));
        QVERIFY(lines.contains(QStringLiteral("IDList=1")));
        QVERIFY(lines.contains(QStringLiteral("Pos.Show=1")));
        QVERIFY(lines.contains(QStringLiteral("memo7=｢生年月日｣")));
        QVERIFY(lines.contains(QStringLiteral("DefKey=｢A｣")));
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{kEditedQuestion});
        QCOMPARE(s.P.Prompt.Events().back().Buttons, BoxButtons::YesNo);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        const std::string bytes = ReadAll(s.Data);
        QCOMPARE(bytes.size(), std::size_t(651 * 4));
        QVERIFY(bytes.find("changed") != std::string::npos);
        QVERIFY(!s.F->DataEdited);
        QVERIFY(!s.F->StampChanged);
    }

    // While edits are unsaved the caption marks the file's name, as the event loop falls
    // idle after the change; the save takes the mark away.
    void unsavedEditsMarkTheCaption() {
        Started s;
        auto idle = [] {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        };
        idle();
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - data.dat"));
        s.F->Store.RecordAt(0).SetMemo(2, "changed");
        s.F->DataEdited = true;
        idle();
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - *data.dat"));
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        idle();
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - data.dat"));
    }

    void answeringNoKeepsTheFileAndTheFlags() {
        Started s;
        const std::string before = ReadAll(s.Data);
        s.F->DataEdited = true;
        s.F->StampChanged = true;
        s.F->Store.RecordAt(0).SetMemo(2, "changed");
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        s.F->SaveFile();
        QCOMPARE(ReadAll(s.Data), before);
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.F->StampChanged);
        QVERIFY(Exists(s.P.Path("QuorixW.ini")));
    }

    void stampsAloneAreSavedWithoutQuestion() {
        Started s;
        s.F->StampChanged = true;
        s.F->Store.RecordAt(2).SetLastPick("2030/01/01 0:00:00");
        s.F->SaveFile();
        QVERIFY(s.P.Prompt.Events().empty());
        QVERIFY(ReadAll(s.Data).find("2030/01/01") != std::string::npos);
        QVERIFY(!s.F->StampChanged);
    }

    void unchangedDataIsNotRewritten() {
        Started s;
        QFile::remove(QString::fromStdString(s.Data));
        s.F->SaveFile();
        QVERIFY(!Exists(s.Data));
        QVERIFY(Exists(s.P.Path("QuorixW.ini")));
    }

    void failedDataWriteIsReportedAndKeepsBothFlags() {
        Started s;
        s.F->DataFileName = s.P.Path("gone/data.dat");
        s.F->StampChanged = true;
        s.F->DataEdited = true;
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.F->SaveFile();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 (QStringList{kEditedQuestion, QStringLiteral("書込ｴﾗｰ: ﾌｧｲﾙが見つかりません")}));
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Error);
        QCOMPARE(s.P.Prompt.BeepCount(), 1); // the question's, none for the failure
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.F->StampChanged);
    }

    void unwritableSettingsAreReportedAndTheDataStillSaved() {
        Started s;
        // A settings file that cannot be written: its folder is a file.
        WriteAll(s.P.Path("blocker"), "x");
        s.F->IniFile.SetFileName(s.P.Path("blocker/data.ini"));
        s.F->DataEdited = true;
        s.F->Store.RecordAt(0).SetMemo(3, "kept");
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.F->SaveFile();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 (QStringList{QString::fromStdString(s.P.Path("blocker/data.ini")) +
                                  QStringLiteral(" に書き込めません"),
                              kEditedQuestion}));
        QVERIFY(!s.F->DataEdited);
        QVERIFY(ReadAll(s.Data).find("kept") != std::string::npos);
    }

    void saveAsOverAnExistingFile_data() {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::newRow("OK replaces it") << BoxAnswer::Ok;
        QTest::newRow("Cancel changes nothing") << BoxAnswer::Cancel;
    }
    void saveAsOverAnExistingFile() {
        QFETCH(BoxAnswer, answer);
        Started s;
        const std::string target = s.P.Path("other.dat");
        WriteData(target, {Rec("ZZZ00009", "z")});
        const std::string before = ReadAll(target);
        s.F->DataEdited = true;
        s.P.Prompt.AnswerFile(QString::fromStdString(target));
        s.P.Prompt.AnswerBox(answer);
        const bool saved = s.F->RenameSaveSeq();
        const auto& dialog = s.P.Prompt.Events().front();
        QCOMPARE(dialog.What, PromptEvent::Type::SaveDialog);
        QCOMPARE(dialog.Dialog.Title, QStringLiteral("QuorixWﾃﾞｰﾀﾌｧｲﾙの保存"));
        QCOMPARE(dialog.Dialog.Filter, QStringLiteral("QuorixWデータ|*.dat"));
        QCOMPARE(dialog.Dialog.FileName, QStringLiteral("IDhandle.dat"));
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{QStringLiteral("既に[") + QString::fromStdString(target) +
                             QStringLiteral("]が存在します。　上書きしますか？")});
        QCOMPARE(s.P.Prompt.Events()[2].Kind, BoxKind::Warning);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        if (answer == BoxAnswer::Cancel) {
            QVERIFY(!saved);
            QCOMPARE(s.F->DataFileName, s.Data);
            QCOMPARE(ReadAll(target), before);
            QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - data.dat"));
            QVERIFY(s.F->DataEdited);
            return;
        }
        QVERIFY(saved);
        QCOMPARE(s.F->DataFileName, target);
        QCOMPARE(ReadAll(target), ReadAll(s.Data));
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - other.dat"));
        QCOMPARE(s.F->IniFile.ResolvedName(), s.P.Path("other.ini"));
        QVERIFY(Exists(s.P.Path("other.ini")));
        QVERIFY(!s.F->DataEdited);
        QVERIFY(!s.F->StampChanged);
        QCOMPARE(s.F->NewFileSave.FileName, QString::fromStdString(target));
    }

    // Save-as to a name that differs only in letter case from one file there asks about that
    // file and writes it (keeping the file it replaces as a backup); with two such files the
    // name chosen is a new file.
    void saveAsToANameInAnotherLetterCase_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("meant");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("one match")
            << QStringList{"OTHER.DAT"} << "OTHER.DAT"
            << QStringList{"OTHER.DAT", "OTHER.DAT.backup", "OTHER.ini", "data.dat"};
        QTest::newRow("two matches")
            << QStringList{"OTHER.DAT", "other.DAT"} << ""
            << QStringList{"OTHER.DAT", "Other.dat", "Other.ini", "data.dat", "other.DAT"};
    }
    void saveAsToANameInAnotherLetterCase() {
        QFETCH(QStringList, files);
        QFETCH(QString, meant);
        QFETCH(QStringList, after);
        Started s;
        for (const QString& f : files)
            WriteData(s.P.Path(f.toStdString()), {Rec("ZZZ00009", "z")});
        const std::string chosen = s.P.Path("Other.dat");
        const std::string target = meant.isEmpty() ? chosen : s.P.Path(meant.toStdString());
        s.F->DataEdited = true;
        s.P.Prompt.AnswerFile(QString::fromStdString(chosen));
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        QVERIFY(s.F->RenameSaveSeq());
        const QStringList asked =
            meant.isEmpty() ? QStringList()
                            : QStringList{QStringLiteral("既に[") + QString::fromStdString(target) +
                                          QStringLiteral("]が存在します。　上書きしますか？")};
        QCOMPARE(s.P.Prompt.BoxTexts(), asked);
        QCOMPARE(s.F->DataFileName, target);
        QCOMPARE(ReadAll(target), ReadAll(s.Data));
        QCOMPARE(DirEntries(s.P.Dir).join(u' '), after.join(u' '));
    }

    void switchingToANameInAnotherLetterCase() {
        Started s;
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("YYY00002", "y", "memo y")});
        WriteAll(s.P.Path("OTHER.INI"), "[Title]\r\nmemo1=\xA2"
                                        "Found\xA3\r\n");
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("OTHER.DAT")));
        s.F->SelectFileClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(s.F->DataFileName, other);
        QCOMPARE(s.F->Store.Count(), 1);
        QCOMPARE(s.F->IniFile.ResolvedName(), s.P.Path("OTHER.INI"));
        QCOMPARE(s.F->MemoCell(0, 0), std::string("Found"));
    }

    void switchingToAMissingFileKeepsTheData() {
        Started s;
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("nope.dat")));
        s.F->SelectFileClick();
        const auto& dialog = s.P.Prompt.Events().front();
        QCOMPARE(dialog.What, PromptEvent::Type::OpenDialog);
        QCOMPARE(dialog.Dialog.Title, QStringLiteral("QuorixWﾃﾞｰﾀの選択"));
        QCOMPARE(dialog.Dialog.Filter, QStringLiteral("QuorixWﾃﾞｰﾀ|*.dat"));
        QCOMPARE(dialog.Dialog.FileName, QStringLiteral("IDhandle.dat"));
        QCOMPARE(dialog.Dialog.DefaultExt, QStringLiteral(".dat"));
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[") +
                                                    QString::fromStdString(s.P.Path("nope.dat")) +
                                                    QStringLiteral("]がありません。")});
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Information);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QCOMPARE(s.F->DataFileName, s.Data);
        QCOMPARE(s.F->Store.Count(), 3);
        QVERIFY(Exists(s.P.Path("QuorixW.ini"))); // the save step ran first
    }

    void switchingLoadsTheOtherFileAndItsSettings() {
        Started s;
        const std::string other = s.P.Path("other.dat");
        WriteData(other, {Rec("YYY00002", "y", "memo y"), Rec("XXX00001", "x", "memo x")});
        s.F->StampChanged = true;
        s.P.Prompt.AnswerFile(QString::fromStdString(other));
        s.F->SelectFileClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(s.F->DataFileName, other);
        QCOMPARE(s.F->IniFile.ResolvedName(), s.P.Path("other.ini"));
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - other.dat"));
        QCOMPARE(s.F->Store.Count(), 2);
        QCOMPARE(s.F->IDlistIndex(), 0);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("memo x"));
        QVERIFY(s.F->PickTimer->isActive());
        QVERIFY(!s.F->StampChanged);
        QVERIFY(s.F->isVisible());
        QCOMPARE(s.P.Clipboard.Text(), QString());
        QVERIFY(!QuorixWinSplashOnScreen());
    }

    void newDataClearsEverythingAfterOk_data() {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::newRow("OK") << BoxAnswer::Ok;
        QTest::newRow("Cancel") << BoxAnswer::Cancel;
    }
    void newDataClearsEverythingAfterOk() {
        QFETCH(BoxAnswer, answer);
        Started s;
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.F->DataEdited = true;
        s.P.Prompt.AnswerBox(answer);
        s.F->NewFileCreateClick();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{QStringLiteral(
                     "現在のデータをクリアし新規データを作成します？\r\nよろしいですか？")});
        QCOMPARE(s.P.Prompt.Events().back().Buttons, BoxButtons::OkCancel);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QVERIFY(s.F->DataEdited);
        if (answer == BoxAnswer::Cancel) {
            QCOMPARE(s.F->Store.Count(), 3);
            QCOMPARE(s.F->MemoCell(1, 0), std::string("m1"));
            return;
        }
        QVERIFY(s.F->DataFileName.empty());
        QCOMPARE(s.F->Store.Count(), 0);
        QCOMPARE(s.F->MemoCell(1, 0), std::string());
        QCOMPARE(s.F->MemoCell(0, 0), std::string("Memo1"));
        QCOMPARE(s.F->windowTitle(), QStringLiteral("QuorixWin - 新規データ"));
    }

    void closingNewDataYesThenCancelKeepsTheWindow() {
        Started s;
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerFile(std::nullopt);
        QVERIFY(!s.F->close());
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{QStringLiteral("新規ﾃﾞｰﾀを保存しますか？")});
        QCOMPARE(s.P.Prompt.BeepCount(), 0);
        QCOMPARE(s.F->Store.Count(), 1);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
    }

    void closingNewDataNoWritesNothing() {
        Started s;
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->DataEdited = true;
        const QStringList before = DirEntries(s.P.Dir);
        s.P.Prompt.AnswerBox(BoxAnswer::No);
        QVERIFY(s.F->close());
        QCOMPARE(DirEntries(s.P.Dir), before);
        QCOMPARE(s.F->Store.Count(), 0);
    }

    // Files the program creates hold other people's data: this user's alone whatever the
    // umask (save-as of new data with its settings beside it, the conversion's output); a
    // file that exists keeps its mode.
    void createdFilesAreTheUsersAlone_data() {
        QTest::addColumn<int>("mask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
    }
    void createdFilesAreTheUsersAlone() {
        QFETCH(int, mask);
        const mode_t old = ::umask(static_cast<mode_t>(mask));
        Started s;
        const auto modeOf = [](const std::string& path) {
            struct stat st {};
            return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        ::chmod(s.Data.c_str(), 0644);
        s.F->StampChanged = true;
        QCOMPARE(s.F->SaveFile(), SaveOutcome::Done);
        QCOMPARE(modeOf(s.Data), 0644);

        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->Store.Insert(Rec("NEW00001", "n"));
        s.F->DataEdited = true;
        const std::string saved = s.P.Path("saved.dat");
        s.P.Prompt.AnswerFile(QString::fromStdString(saved));
        s.F->RenameSaveClick();
        QCOMPARE(modeOf(saved), 0600);
        QCOMPARE(modeOf(DataIniName(saved)), 0600);

        const std::string list = s.P.Path("ID.LST");
        const std::string out = s.P.Path("converted.dat");
        WriteAll(list, "QQQ00001\tFromDos\r\n");
        s.P.Prompt.AnswerFile(QString::fromStdString(list));
        s.P.Prompt.AnswerFile(QString::fromStdString(out));
        s.F->ConverterClick();
        QCOMPARE(modeOf(out), 0600);
        ::umask(old);
    }

    void closingNamedDataSavesBesideIt() {
        Started s;
        s.F->StampChanged = true;
        QVERIFY(s.F->close());
        QVERIFY(Exists(s.P.Path("data.ini"))); // started with a file: settings go beside it
        QVERIFY(!Exists(s.P.Path("QuorixW.ini")));
        QVERIFY(!s.F->StampChanged);
        QCOMPARE(s.F->Store.Count(), 0);
    }

private:
    static bool QuorixWinSplashOnScreen();
};

#include "forms/QuorixSplash.h"

bool FilesTest::QuorixWinSplashOnScreen() {
    return QuorixWinSplash && QuorixWinSplash->isVisible();
}

QObject* NewFilesTest() {
    return new FilesTest;
}

#include "FilesTest.moc"
