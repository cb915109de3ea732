// Nothing lost on the way out: the program ends only where a close is accepted; a close,
// switch or clear that arrives during long work waits for its end; the save that comes
// before a conversion never writes the conversion's output; and the pick's small window
// details (the count's width, whole rows, the entry dialog's focus).
#include "FormsTestSupport.h"

#include "core/settings/IniGT.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/SearchPanel.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <ctime>
#include <sys/time.h>

using namespace quorix;
using namespace quorix::test;

namespace {

const QString kSaveNew = QStringLiteral("新規ﾃﾞｰﾀを保存しますか？");

// A program whose accepted closes are counted, as the application's end would be.
struct Counted {
    Program P;
    std::string Data;
    int Ended = 0;
    std::unique_ptr<TQuorixForm> F;
    Counted() : Data(P.Path("data.dat")) {
        WriteData(Data, {Rec("AAA00001", "a", "m1"), Rec("BBB00002", "b", "m2")});
        FormEnv env = P.Env(Data);
        env.OnCloseAccepted = [this] { ++Ended; };
        F = std::make_unique<TQuorixForm>(env);
        F->FormCreate();
        F->PickTimerTimer(); // the clipboard emptied by the load
        P.Prompt.Clear();
    }
};

void Touch(const std::string& path, time_t ago) {
    const time_t then = ::time(nullptr) - ago;
    const struct timeval tv[2] = {{then, 0}, {then, 0}};
    ::utimes(path.c_str(), tv);
}

QString Changed(const std::string& path) {
    return QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ[") + QString::fromStdString(path) +
           QStringLiteral("]は他で変更されています。\r\n"
                          "はい: 他の変更と合わせて保存します。\r\n"
                          "いいえ: 他の変更を捨てて上書きします。");
}

} // namespace

class WayOutTest : public QObject {
    Q_OBJECT

private slots:
    // The tray's "終了" with unsaved edits, a file changed elsewhere and the overwrite
    // refused: the program goes on; a later exit that overwrites saves the edits and ends.
    void refusedCloseDoesNotEndTheProgram() {
        Counted s;
        s.F->Store.Insert(Rec("NEW00003", "n"));
        s.F->DataEdited = true;
        Touch(s.Data, 10); // the loaded stamp differs from the file's now
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.F->Exit1->trigger();
        QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kEditedQuestion, Changed(s.Data)}));
        QCOMPARE(s.Ended, 0);
        QCOMPARE(s.F->Store.Count(), 3);
        QVERIFY(s.F->DataEdited);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerBox(BoxAnswer::No); // overwrite
        s.F->Exit1->trigger();
        QCOMPARE(s.Ended, 1);
        QVERIFY(ReadAll(s.Data).find("NEW00003") != std::string::npos);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
    }

    // Commands that close, switch or clear arrive while a log pick runs (the tray's menu
    // and the window manager are no user input): they wait for its end, then run once.
    void closeSwitchAndClearWaitForLongWork() {
        Counted s;
        const std::string log = s.P.Path("pick.log");
        WriteAll(log, "12:34:56/" + std::string(14, ' ') + "XYZ00001\r\n");
        // Runs `commands` inside a log pick; checks that none of them ran there.
        const auto duringLogPick = [&](std::function<void()> commands) {
            s.P.Prompt.Clear();
            bool ranInside = false;
            QTimer::singleShot(0, s.F.get(), [&] {
                ranInside = true;
                commands();
                QCOMPARE(s.F->Store.Count(), 2);
                QCOMPARE(s.P.Prompt.Events().size(), std::size_t{1}); // the log's dialog
            });
            s.P.Prompt.AnswerFile(QString::fromStdString(log));
            s.F->FromLogClick();
            QVERIFY(ranInside);
            QCOMPARE(ResultLines(*s.F), QStringList{"XYZ00001 @HP"});
            QCOMPARE(s.F->Store.Count(), 2);
            QCOMPARE(s.Ended, 0);
            QVERIFY(s.P.Prompt.AllAnswersUsed());
        };

        // Afterwards, from the event loop, each once: the new-data question (cancelled) and
        // the switch's file dialog (cancelled).
        duringLogPick([&] {
            s.F->NewFileCreateClick();
            s.F->SelectFileClick();
            s.F->NewFileCreateClick();
        });
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.P.Prompt.AnswerFile(std::nullopt);
        QTRY_VERIFY(s.P.Prompt.AllAnswersUsed());
        QTest::qWait(20);
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
        QCOMPARE(s.F->DataFileName, s.Data);

        // The tray's exit and the window manager's close: one close, and nothing after it.
        duringLogPick([&] {
            s.F->Exit1->trigger();
            QVERIFY(!s.F->close());
            s.F->NewFileCreateClick();
        });
        QTRY_COMPARE(s.Ended, 1);
        QTest::qWait(20);
        QCOMPARE(s.Ended, 1);
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
    }

    // The entry dialog of a picked new ID is long work too: the tray's "終了" while it is
    // open closes nothing under it; the registration goes in, then the close runs.
    void exitWhileTheEntryDialogIsOpenWaits() {
        Counted s;
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.P.Prompt.AnswerModal(true, [&](QDialog&) {
            s.F->Exit1->trigger();
            QCOMPARE(s.Ended, 0);
        });
        s.P.Clipboard.Copy(QStringLiteral("NEW00009 Newcomer"));
        s.F->PickTimerTimer();
        QCOMPARE(s.F->Store.Count(), 3);
        QCOMPARE(s.Ended, 0);
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        QTRY_COMPARE(s.Ended, 1);
        QVERIFY(ReadAll(s.Data).find("NEW00009") != std::string::npos);
    }

    // Edited data without a name, then a conversion: the save that comes first offers the
    // data's own name (none), and the conversion's output is refused there.
    void conversionNeverSavesTheDataOverItsOutput() {
        Counted s;
        const std::string list = s.P.Path("ID.LST");
        const std::string out = s.P.Path("converted.dat");
        const std::string mine = s.P.Path("mine.dat");
        WriteAll(list, "QQQ00001\tFromDos\r\n");
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->NewFileCreateClick();
        s.F->Store.Insert(Rec("USR00001", "mine"));
        s.F->DataEdited = true;
        s.P.Prompt.Clear();

        s.P.Prompt.AnswerFile(QString::fromStdString(list));
        s.P.Prompt.AnswerFile(QString::fromStdString(out));
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerFile(QString::fromStdString(out));
        s.F->ConverterClick();
        const QString refused =
            "[" + QString::fromStdString(out) + "]は変換先のﾌｧｲﾙです。　別の名前で保存して下さい。";
        QCOMPARE(s.P.Prompt.BoxTexts(), (QStringList{kSaveNew, refused}));
        std::vector<QString> saveNames;
        for (const PromptEvent& e : s.P.Prompt.Events())
            if (e.What == PromptEvent::Type::SaveDialog)
                saveNames.push_back(e.Dialog.FileName);
        QCOMPARE(saveNames.size(), std::size_t{2});
        QCOMPARE(saveNames[1], QString()); // the save-first step: no name yet
        QVERIFY(!Exists(out));
        QVERIFY(!Exists(DataIniName(out)));
        QVERIFY(s.F->DataFileName.empty());
        QCOMPARE(s.F->Store.Count(), 1);
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.P.Prompt.AllAnswersUsed());

        // Saved under a name of its own, then converted.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerFile(QString::fromStdString(list));
        s.P.Prompt.AnswerFile(QString::fromStdString(out));
        s.P.Prompt.AnswerBox(BoxAnswer::Yes);
        s.P.Prompt.AnswerFile(QString::fromStdString(mine));
        s.F->ConverterClick();
        QVERIFY(ReadAll(mine).find("USR00001") != std::string::npos);
        QVERIFY(ReadAll(out).find("QQQ00001") != std::string::npos);
        QVERIFY(ReadAll(out).find("USR00001") == std::string::npos);
        QCOMPARE(s.F->DataFileName, out);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
    }

    // The count keeps its right edge and widens to the left for any count.
    void countWidensToTheLeft_data() {
        QTest::addColumn<qint64>("count");
        for (const qint64 n : {0LL, 7LL, 999LL, 1000LL, 65534LL, 1234567LL, 2147483647LL})
            QTest::newRow(QByteArray::number(n).constData()) << n;
    }
    void countWidensToTheLeft() {
        QFETCH(qint64, count);
        Counted s;
        s.F->show();
        TCountLabel* pickNo = s.F->PickNo;
        const int right = pickNo->geometry().right();
        const QString text = QString::number(count);
        pickNo->setText(text);
        QCOMPARE(pickNo->geometry().right(), right);
        QVERIFY(pickNo->width() >= 32);
        QVERIFY2(pickNo->contentsRect().width() >= pickNo->fontMetrics().horizontalAdvance(text),
                 "every digit shows");
        QVERIFY(pickNo->geometry().right() < s.F->Ken->x());
        s.F->resize(s.F->width() + 200, s.F->height()); // the resize keeps the rule
        QVERIFY(pickNo->contentsRect().width() >= pickNo->fontMetrics().horizontalAdvance(text));
        QCOMPARE(s.F->Ken->x(), pickNo->x() + pickNo->width() + 6);
        s.F->hide();
    }

    // The result list shows whole rows of 16 pixels, no part of another.
    void resultListShowsWholeRows() {
        Counted s;
        s.F->show();
        s.F->SearchPanel->show();
        const QListView* list = s.F->SearchGetList;
        QVERIFY(QTest::qWaitForWindowExposed(s.F.get()));
        QCOMPARE(list->viewport()->height() % 16, 0);
        QCOMPARE(list->viewport()->height() / 16, 6);
    }

    // However the entry dialog was closed before, a picked new ID opens it on the handle.
    void pickedNewIdOpensTheEntryDialogOnTheHandle() {
        Counted s;
        s.F->InputForm->OKButton->setFocus(); // closed by a click on OK last time
        QWidget* focused = nullptr;
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.P.Prompt.AnswerModal(false, [&](QDialog& d) { focused = d.focusWidget(); });
        s.P.Clipboard.Copy(QStringLiteral("NEW00009 Newcomer"));
        s.F->PickTimerTimer();
        QCOMPARE(focused, static_cast<QWidget*>(s.F->InputForm->HandlePanel));
    }
};

QObject* NewWayOutTest() {
    return new WayOutTest;
}

#include "WayOutTest.moc"
