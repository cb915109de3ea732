// Picking: the clipboard pass and the state of the result panel after each kind of pass,
// reading only on a reported change, secrets, the bulk registration, the log-file pick and
// the DOS list conversion, driven through the scripted prompt and clipboard.
#include "FormsTestSupport.h"
#include "components/Exlabl3D.h"
#include "components/PnlBtn.h"
#include "components/TaskTray.h"
#include "core/pick/Checking.h"
#include "core/text/Stamp.h"
#include "forms/Cp932Edit.h"
#include "forms/EditIn.h"
#include "forms/PickPause.h"
#include "forms/ProBar.h"
#include "forms/SearchPanel.h"
#include "forms/StartUp.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

std::shared_ptr<FixedClock> FixClock(int hour) {
    return FixClockAt(Moment(2025, 6, 7, hour, 8, 9));
}

} // namespace

class PickTest : public QObject {
    Q_OBJECT

    struct Started {
        Program P;
        std::unique_ptr<TQuorixForm> F;
        Started() {
            const std::string data = P.Path("data.dat");
            WriteData(data, {Rec("DEF67890", "Hanako", "memo of hanako"),
                             Rec("AAA00001", "Ichiro", "memo of ichiro")});
            F = P.Start(data);
            F->PickTimerTimer(); // the clipboard emptied by the load
            P.Prompt.Clear();
        }
        // Another program copies `text`; the next tick runs.
        void Copy(const QString& text, bool secret = false) {
            P.Clipboard.Copy(text, secret);
            F->PickTimerTimer();
        }
        bool PanelOpen() const { return !F->SearchPanel->isHidden(); }
        bool AllRegistShown() const { return !F->AllRegist->isHidden(); }
    };

private slots:
    void cleanup() { SetCurrentClock(nullptr); }

    // The question of a new ID is made ready once the window has painted, or as the event
    // loop falls idle when it starts out of sight; it is the very question a copy asks.
    void newIdQuestionMadeReadyAsItIsAsked_data() {
        QTest::addColumn<QString>("ini");
        QTest::newRow("shown") << "";
        QTest::newRow("minimised") << "[Window]\r\nSmall=1\r\n";
        QTest::newRow("in the tray") << "[Window]\r\nSmall=1\r\nTaskTray=1\r\n";
    }
    void newIdQuestionMadeReadyAsItIsAsked() {
        QFETCH(QString, ini);
        Program p;
        const std::string data = p.Path("m.dat");
        WriteData(data, {Rec("ABC00001", "one")});
        WriteAll(p.Path("m.ini"), ini.toStdString());
        auto forms = StartQuorix(p.Env(data));
        QVERIFY(forms);
        FinishStartUp(*forms);
        QTRY_COMPARE(p.Prompt.Prepared().size(), std::size_t(1));
        const PromptEvent ready = p.Prompt.Prepared().front();
        TQuorixForm& f = *forms->QuorixForm;
        f.PickTimerTimer(); // the clipboard emptied by the load
        p.Prompt.AnswerBox(BoxAnswer::Cancel);
        p.Clipboard.Copy(QStringLiteral("XYZ00001 Taro"), false);
        f.PickTimerTimer();
        QCOMPARE(p.Prompt.BoxTexts(), QStringList{QStringLiteral("新規IDです。登録しますか？")});
        const PromptEvent& asked = p.Prompt.Events().back();
        QCOMPARE(asked.Kind, ready.Kind);
        QCOMPARE(asked.Text, ready.Text);
        QCOMPARE(asked.Buttons, ready.Buttons);
        QCOMPARE(p.Prompt.Prepared().size(), std::size_t(1));
    }

    // After every kind of pass the panel is in the state of its row of the table.
    void panelStateAfterEachKindOfPass_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("allRegist");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("beeps");
        // Every case starts after a pass of several, so that what a pass leaves alone shows.
        QTest::newRow("no ID") << "nothing here" << QStringList() << "2" << true << true << true
                               << "取込結果" << QStringList() << 0;
        QTest::newRow("one known") << "seen def67890 today" << QStringList() << "0" << false
                                   << false << true << "取込結果" << QStringList() << 0;
        QTest::newRow("one new") << "XYZ00001 Taro" << QStringList{"XYZ00001 Taro *"} << "1"
                                 << false << false << true << "取込結果"
                                 << QStringList{"新規IDです。登録しますか？"} << 1;
        QTest::newRow("several") << "QRS00001/Jiro AAA00001 Shin"
                                 << QStringList{"AAA00001 Ichiro", "QRS00001 /Jiro *"} << "2"
                                 << true << true << true << "取込結果" << QStringList() << 0;
    }
    void panelStateAfterEachKindOfPass() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QString, count);
        QFETCH(bool, allRegist);
        QFETCH(bool, multi);
        QFETCH(bool, panel);
        QFETCH(QString, title);
        QFETCH(QStringList, boxes);
        QFETCH(int, beeps);
        Started s;
        s.Copy(QStringLiteral("first KLM00001 a KLM00002 b"));
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"KLM00001 a *", "KLM00002 b *"}));
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        FixClock(11);
        s.Copy(text);
        QCOMPARE(ResultLines(*s.F, true), lines);
        QCOMPARE(s.F->PickNo->text(), count);
        QCOMPARE(s.AllRegistShown(), allRegist);
        QCOMPARE(s.F->SearchPanel->MultiSelect(), multi);
        QCOMPARE(s.PanelOpen(), panel);
        QCOMPARE(s.F->SearchListTitle->Caption(), title);
        QCOMPARE(s.P.Prompt.BoxTexts(), boxes);
        QCOMPARE(s.P.Prompt.BeepCount(), beeps);
        // Only the one known ID is stamped.
        const bool known = QTest::currentDataTag() == QByteArray("one known");
        QCOMPARE(s.F->StampChanged, known);
        QCOMPARE(std::string(s.F->Store.RecordAt(1).LastPick()),
                 std::string(known ? "2025/06/07 11:08:09" : "2020/01/02 3:04:05"));
        QCOMPARE(s.F->DataEdited, false);
        QVERIFY(s.F->PickTimer->isActive());
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
    }

    void oneKnownIdShowsAndStampsItsRecord() {
        Started s;
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.F->ApplicationMinimize();
        FixClock(12);
        s.Copy(QStringLiteral("見かけた: def67890 さん"));
        QCOMPARE(s.F->IDlistIndex(), 1);
        QCOMPARE(s.F->MemoCell(1, 0), std::string("memo of hanako"));
        QCOMPARE(s.F->MemoCell(1, 8), std::string("2025/06/07 12:08:09"));
        QCOMPARE(s.F->HandleComboIndex(), s.F->Store.IdAt(1)->HandleIndex);
        QVERIFY(!s.F->PickStampPending);
        QVERIFY2(!s.F->Minimised() && s.F->isVisible(), "the window is brought back");
        QCOMPARE(s.F->LastClipText, EncodeCp932("見かけた: def67890 さん"));
    }

    void newIdRegisteredThroughTheEntryDialog() {
        Started s;
        FixClock(13);
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        QString shownHandle;
        s.P.Prompt.AnswerModal(true, [&](QDialog& d) {
            shownHandle = static_cast<TInputForm&>(d).HandlePanel->text();
        });
        s.Copy(QStringLiteral("new: xyz00001/Taro Jiro"));
        QCOMPARE(shownHandle, QStringLiteral("/Taro"));
        const int row = s.F->Store.FindID("XYZ00001");
        QVERIFY(row >= 0);
        QCOMPARE(std::string(s.F->Store.RecordAt(row).Handle()), std::string("/Taro"));
        QCOMPARE(std::string(s.F->Store.RecordAt(row).FirstRegist()),
                 std::string("2025/06/07 13:08:09"));
        QCOMPARE(s.F->IDlistIndex(), row);
        QCOMPARE(ResultLines(*s.F, true), QStringList{"XYZ00001 /Taro"}); // the mark is removed
        QVERIFY(s.F->DataEdited);
        QVERIFY(s.P.Prompt.AllAnswersUsed());

        // Cancelling either dialog keeps the mark and stores nothing.
        for (bool okFirst : {false, true}) {
            Started c;
            c.P.Prompt.AnswerBox(okFirst ? BoxAnswer::Ok : BoxAnswer::Cancel);
            if (okFirst)
                c.P.Prompt.AnswerModal(false);
            c.Copy(QStringLiteral("XYZ00002 Saburo"));
            QCOMPARE(ResultLines(*c.F, true), QStringList{"XYZ00002 Saburo *"});
            QCOMPARE(c.F->Store.Count(), 2);
            QVERIFY(!c.F->DataEdited);
            QCOMPARE(c.F->IDlistIndex(), -1);
            QVERIFY(c.P.Prompt.AllAnswersUsed());
        }
    }

    void sameTextOnceChangedBackAgain() {
        Started s;
        auto questions = [&] {
            return s.P.Prompt.BoxTexts().count(QStringLiteral("新規IDです。登録しますか？"));
        };
        s.Copy(QStringLiteral("XYZ00001 Taro"));
        QCOMPARE(questions(), 1);
        s.Copy(QStringLiteral("XYZ00001 Taro")); // copied again: the same text
        for (int i = 0; i < 3; ++i)
            s.F->PickTimerTimer();
        QCOMPARE(questions(), 1);
        s.Copy(QStringLiteral("no IDs"));
        QVERIFY(s.F->Results.Empty());
        s.Copy(QStringLiteral("XYZ00001 Taro"));
        QCOMPARE(questions(), 2);
    }

    // While a dialog of a pass is open the watch rests; a text copied meanwhile is picked
    // once, on the first tick after the dialog.
    void textCopiedWhileTheWatchRestsIsPickedOnceAfterwards() {
        Started s;
        auto questions = [&] {
            return s.P.Prompt.BoxTexts().count(QStringLiteral("新規IDです。登録しますか？"));
        };
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.P.Prompt.AnswerModal(false, [&](QDialog&) {
            s.P.Clipboard.Copy(QStringLiteral("QRS00002 Jiro"));
            s.F->PickTimerTimer(); // a tick while the entry dialog is open
            QCOMPARE(ResultLines(*s.F, true), QStringList{"XYZ00001 Taro *"});
        });
        s.Copy(QStringLiteral("XYZ00001 Taro"));
        QCOMPARE(questions(), 1);
        QVERIFY(s.P.Prompt.AllAnswersUsed());

        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        for (int i = 0; i < 3; ++i)
            s.F->PickTimerTimer();
        QCOMPARE(questions(), 2);
        QCOMPARE(ResultLines(*s.F, true), QStringList{"QRS00002 Jiro *"});
        QVERIFY(s.P.Prompt.AllAnswersUsed());
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
        QVERIFY(s.F->PickTimer->isActive());
    }

    // Something that is no text (an image) taken in between: the earlier text copied again
    // is a new copy, picked again.
    void earlierTextCopiedAfterAnImageIsPickedAgain() {
        Started s;
        auto questions = [&] {
            return s.P.Prompt.BoxTexts().count(QStringLiteral("新規IDです。登録しますか？"));
        };
        s.Copy(QStringLiteral("XYZ00001 Taro"));
        QCOMPARE(questions(), 1);
        s.P.Clipboard.CopyNonText();
        s.F->PickTimerTimer();
        QCOMPARE(questions(), 1);
        s.Copy(QStringLiteral("XYZ00001 Taro"));
        QCOMPARE(questions(), 2);
        QCOMPARE(ResultLines(*s.F, true), QStringList{"XYZ00001 Taro *"});
    }

    void readsOnlyAfterAChange() {
        Started s;
        const int before = s.P.Clipboard.Readings();
        for (int i = 0; i < 5; ++i)
            s.F->PickTimerTimer();
        QCOMPARE(s.P.Clipboard.Readings(), before);
        s.Copy(QStringLiteral("AAA00001"));
        QCOMPARE(s.P.Clipboard.Readings(), before + 1);
        // Where the platform cannot tell, every tick reads, and the same text is one pass.
        s.P.Clipboard.SetReportsChanges(false);
        s.F->StampChanged = false;
        for (int i = 0; i < 3; ++i)
            s.F->PickTimerTimer();
        QCOMPARE(s.P.Clipboard.Readings(), before + 4);
        QVERIFY(!s.F->StampChanged);
        // Text the program copies itself is picked like any other.
        s.F->SetIDlistIndex(0);
        s.P.Clipboard.SetText(QStringLiteral("DEF67890"));
        s.F->PickTimerTimer();
        QCOMPARE(s.F->IDlistIndex(), 1);
        QVERIFY(s.F->StampChanged);
    }

    // Where the desktop reports changes, the pass runs on the change itself, not on a tick;
    // a change while the watch is paused or stopped waits for it to run again.
    void passRunsOnTheChangeItself() {
        Started s;
        s.P.Clipboard.SetSignalsChanges(true);
        QVERIFY(s.F->PickTimer->isActive());
        s.P.Clipboard.Copy(QStringLiteral("seen DEF67890 now"));
        QCOMPARE(s.F->IDlistIndex(), 1);
        QVERIFY(s.F->StampChanged);
        QTRY_VERIFY(!s.F->PickTimer->Ticking()); // nothing on the clock between copies

        s.F->StampChanged = false;
        {
            PickPause pause(*s.F);
            s.P.Clipboard.Copy(QStringLiteral("while paused AAA00001"));
            QCOMPARE(s.F->IDlistIndex(), 1);
        }
        QVERIFY(!s.F->StampChanged);
        QTRY_COMPARE_WITH_TIMEOUT(s.F->IDlistIndex(), 0, 2000); // the next tick
        QVERIFY(s.F->StampChanged);

        s.F->PickTimer->stop();
        s.P.Clipboard.Copy(QStringLiteral("while stopped DEF67890"));
        QCOMPARE(s.F->IDlistIndex(), 0);
        s.F->PickTimer->start();
        QTRY_COMPARE_WITH_TIMEOUT(s.F->IDlistIndex(), 1, 2000);
        QTRY_VERIFY(!s.F->PickTimer->Ticking());
        QVERIFY(s.F->PickTimer->isActive());

        // A clipboard that tells nothing is polled.
        s.P.Clipboard.SetSignalsChanges(false);
        s.F->PickTimer->stop();
        s.F->PickTimer->start();
        QTest::qWait(250);
        QVERIFY(s.F->PickTimer->Ticking());
    }

    // Paused by the user from the menus: no copy is picked, the tray's tip says so, and what
    // was copied meanwhile stays unpicked after the pause is lifted.
    void pausedByTheUser() {
        Started s;
        s.P.Clipboard.SetSignalsChanges(true);
        const int shown = s.F->IDlistIndex();
        QVERIFY(s.F->PopupMenu1->actions().contains(s.F->WatchPause));
        QVERIFY(s.F->PopupMenu2->actions().contains(s.F->WatchPause));
        s.F->WatchPause->trigger();
        QVERIFY(s.F->TaskTray->TipString().contains(QStringLiteral("監視停止中")));
        s.P.Clipboard.Copy(QStringLiteral("while paused DEF67890"));
        s.F->PickTimerTimer();
        QCOMPARE(s.F->IDlistIndex(), shown);
        QVERIFY(!s.F->StampChanged);

        s.F->WatchPause->trigger();
        QVERIFY(!s.F->TaskTray->TipString().contains(QStringLiteral("監視停止中")));
        s.F->PickTimer->stop();
        s.F->PickTimer->start();
        QTest::qWait(300);
        QCOMPARE(s.F->IDlistIndex(), shown);
        QVERIFY(!s.F->StampChanged);
        s.P.Clipboard.Copy(QStringLiteral("after DEF67890"));
        QCOMPARE(s.F->IDlistIndex(), 1);
        QVERIFY(s.F->StampChanged);
    }

    void secretsAreNeverRead() {
        Started s;
        const int reads = s.P.Clipboard.TextReads();
        s.Copy(QStringLiteral("password DEF67890"), /*secret=*/true);
        QCOMPARE(s.P.Clipboard.TextReads(), reads);
        QVERIFY(s.F->LastClipText.empty());
        QVERIFY(!s.F->StampChanged);
        // The same text copied by an ordinary program is picked.
        s.Copy(QStringLiteral("password DEF67890"));
        QVERIFY(s.F->StampChanged);
    }

    void longTextJudgedByItsFirstBytes() {
        Started s;
        // 1 MB: an ID within the first 15,999 bytes and one beyond them.
        QString text = QStringLiteral("AAA00001 ");
        text += QString(15999 - 9, u'x') + QStringLiteral(" DEF67890");
        text += QString(1 << 20, u'y');
        s.Copy(text);
        QCOMPARE(s.F->LastClipText.size(), kPickTextLimit);
        QCOMPARE(s.F->IDlistIndex(), 0); // one known ID: the second lies beyond the limit
        QVERIFY(s.F->ProgressForm().isHidden());
    }

    // Bare LF line breaks end a line as CR LF does; the limit counts the text with CR LF.
    void lineBreaksOfCopiedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("lastEnd");
        const QStringList two{"QRS98765 Jiro *", "XYZ12345 Taro *"};
        QTest::newRow("CR LF") << "abc XYZ12345 Taro\r\nQRS98765 Jiro\r\n"
                               << two << -1 << QByteArray("Jiro\r\n");
        QTest::newRow("LF") << "abc XYZ12345 Taro\nQRS98765 Jiro\n"
                            << two << -1 << QByteArray("Jiro\r\n");
        QTest::newRow("CR") << "abc XYZ12345 Taro\rQRS98765 Jiro\r" << two << -1
                            << QByteArray("Jiro\r");
        QTest::newRow("mixed") << "XYZ12345 Taro\r\nQRS98765 Jiro\n\rAAA00001 x\n\n"
                               << QStringList{"AAA00001 Ichiro", "QRS98765 Jiro *",
                                              "XYZ12345 Taro *"}
                               << -1 << QByteArray("x\r\n\r\n");
        // The LF is the limit's last byte: its CR is kept, the LF and the next line are not.
        QString atCut = QStringLiteral("AAA00001 a\r\n");
        atCut += QString(15998 - atCut.size() - 14, u'x') + QStringLiteral(" XYZ12345 Taro");
        atCut += QStringLiteral("\nQRS98765 Jiro");
        QTest::newRow("LF at the cut") << atCut << QStringList{"AAA00001 Ichiro", "XYZ12345 Taro *"}
                                       << -1 << QByteArray("Taro\r");
        // Without its CR the last ID would end the 15,999 bytes.
        QString pushed = QStringLiteral("AAA00001 a\n");
        pushed += QString(15999 - pushed.size() - 9, u'x') + QStringLiteral(" QRS98765");
        QTest::newRow("an LF pushes the last ID out")
            << pushed << QStringList() << 0 << QByteArray(" QRS9876");
    }
    void lineBreaksOfCopiedText() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(int, row);
        QFETCH(QByteArray, lastEnd);
        Started s;
        s.Copy(text);
        QCOMPARE(ResultLines(*s.F, true), lines);
        if (row >= 0)
            QCOMPARE(s.F->IDlistIndex(), row);
        QVERIFY(s.F->LastClipText.size() <= kPickTextLimit);
        QVERIFY2(s.F->LastClipText.ends_with(lastEnd.toStdString()), s.F->LastClipText.c_str());
        QCOMPARE(s.P.Prompt.Unexpected(), 0);
    }

    void clipTextBytesCutsAndReplaces() {
        QCOMPARE(ClipTextBytes(QStringLiteral("abc"), 2), Bytes("ab"));
        QCOMPARE(ClipTextBytes(QStringLiteral("ア€😀x"), 100), EncodeCp932("ア?") + "?x");
        QCOMPARE(ClipTextBytes(QStringLiteral("アイ"), 3), Bytes("\x83\x41\x83", 3));
        QCOMPARE(ClipTextBytes(QString(16000, QChar(0x1F600 >> 10)), 10).size(), 10u);
        QCOMPARE(ClipTextBytes(QString(), 10), Bytes());
    }

    void bulkRegistration() {
        Started s;
        FixClock(14);
        s.Copy(QStringLiteral("XYZ00001 Taro\r\nxyz00001 Jiro\r\nAAA00001\r\nQRS00009 Shiro"));
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"AAA00001 Ichiro", "QRS00009 Shiro *",
                                                       "XYZ00001 Jiro *", "XYZ00001 Taro *"}));
        s.F->SetIDlistIndex(0);
        s.F->IDlistClick();
        s.P.Prompt.Clear();

        // Nothing selected: the beep and the refusal, nothing stored.
        s.F->AllRegistClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{"まず登録したいID（複数）を選択してください"});
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        // Cancelled: nothing stored.
        QItemSelectionModel* sel = s.F->SearchGetList->selectionModel();
        for (int row : {0, 2, 3})
            sel->select(s.F->SearchPanel->Model()->index(row), QItemSelectionModel::Select);
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.F->AllRegistClick();
        QCOMPARE(s.F->Store.Count(), 2);

        s.P.Prompt.Clear();
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->AllRegistClick();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{"選択されている新IDのみを一括登録します。登録しますか？"});
        // The known line is passed over, the second line of XYZ00001 too: one record.
        QCOMPARE(s.F->Store.Count(), 3);
        const int row = s.F->Store.FindID("XYZ00001");
        QCOMPARE(std::string(s.F->Store.RecordAt(row).Handle()), std::string("Jiro"));
        QCOMPARE(std::string(s.F->Store.RecordAt(row).LastPick()),
                 std::string("2025/06/07 14:08:09"));
        QCOMPARE(std::string(s.F->Store.RecordAt(row).Memo(1)), std::string());
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"AAA00001 Ichiro", "QRS00009 Shiro *",
                                                       "XYZ00001 Jiro", "XYZ00001 Taro"}));
        QVERIFY(s.F->DataEdited);
        QCOMPARE(s.F->IDlistIndex(), 0); // the display does not change
        QCOMPARE(s.F->MemoCell(1, 0), std::string("memo of ichiro"));

        // After a pass whose text held no ID the list is empty.
        s.Copy(QStringLiteral("none"));
        s.P.Prompt.Clear();
        s.F->AllRegistClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{"登録するIDがありません"});
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Plain);
    }

    void logFilePick() {
        Started s;
        const std::string log = s.P.Path("chat.log");
        const std::string layout1 = std::string("0001") + "Taro              " + "abc12345" +
                                    std::string(10, ' ') + "97/01/05 12:34";
        const std::string layout3 = "12:34:56/" + std::string(14, ' ') + "DEF67890";
        WriteAll(log, layout1 + "\n" + layout3 + "\r\nno slash\r");
        s.P.Prompt.AnswerFile(QString::fromStdString(log));
        s.F->FromLogClick();
        const PromptEvent& open = s.P.Prompt.Events().front();
        QCOMPARE(open.Dialog.Title, QStringLiteral("LOGﾌｧｲﾙの選択"));
        QCOMPARE(open.Dialog.Filter, QStringLiteral("全てのﾃﾞｰﾀ|*.*"));
        QCOMPARE(open.Dialog.FileName, QString());
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"abc12345 Taro *", "DEF67890 @HP"}));
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("2"));
        QVERIFY(!s.F->AllRegist->isHidden());
        QVERIFY(s.F->SearchPanel->MultiSelect());
        QVERIFY(!s.F->SearchPanel->isHidden());
        QVERIFY(s.F->ProgressForm().isHidden());
        QVERIFY(s.F->PickTimer->isActive());

        // A name in another letter case means the one file that differs only in case.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("CHAT.LOG")));
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"abc12345 Taro *", "DEF67890 @HP"}));

        // A file that cannot be read: the message, then the empty panel with the count 0.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("missing.log")));
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{"ﾌｧｲﾙが読めませんでした"});
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QVERIFY(s.F->Results.Empty());
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("0"));
        QVERIFY(!s.F->SearchPanel->isHidden());
        QVERIFY(s.F->ProgressForm().isHidden());

        // Cancelled: nothing changes.
        s.P.Prompt.Clear();
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.Unexpected(), 1);
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("0"));
    }

    // IDs right after Japanese punctuation are picked from a copied text.
    void idsNextToJapaneseText() {
        Started s;
        s.Copy(QStringLiteral(
            "会議室ログ: abc12345 Taro さん、def00001 Jiro さん、「ghi99999」 ア様、aaa00001"));
        QCOMPARE(ResultLines(*s.F, true), (QStringList{"AAA00001 Ichiro", "ABC12345 Taro *",
                                                       "DEF00001 Jiro *", "GHI99999  *"}));
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("4"));
        // The second byte of ア (83 41) is no first letter of an ID.
        s.Copy(QStringLiteral("アBC12345 Taro"));
        QVERIFY(s.F->Results.Empty());
    }

    // A log without a line of its three layouts: said so, and picked as a copied text only
    // on "はい"; "いいえ" (the default) and closing the box keep the empty list.
    void logFileWithoutLayoutLines_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no") << static_cast<int>(BoxAnswer::No) << QStringList();
        QTest::newRow("closed") << static_cast<int>(BoxAnswer::Closed) << QStringList();
        QTest::newRow("yes") << static_cast<int>(BoxAnswer::Yes)
                             << QStringList{"ABC12345 Taro *", "DEF67890 Hanako"};
    }
    void logFileWithoutLayoutLines() {
        QFETCH(int, answer);
        QFETCH(QStringList, lines);
        Started s;
        const std::string log = s.P.Path("notes.txt");
        WriteAll(log, "chat: ABC12345 Taro\n\x81\x75"
                      "def67890\x81\x76 said so\n");
        s.P.Prompt.AnswerFile(QString::fromStdString(log));
        s.P.Prompt.AnswerBox(static_cast<BoxAnswer>(answer));
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 QStringList{
                     "LOGﾌｧｲﾙの形式の行がありません。　ｺﾋﾟｰしたﾃｷｽﾄと同じようにIDを探しますか？"});
        const PromptEvent& box = s.P.Prompt.Events().back();
        QCOMPARE(box.Kind, BoxKind::Confirmation);
        QCOMPARE(box.Buttons, BoxButtons::YesNoDefaultNo);
        QCOMPARE(s.P.Prompt.BeepCount(), 1);
        QVERIFY(s.P.Prompt.AllAnswersUsed());
        QCOMPARE(ResultLines(*s.F, true), lines);
        QCOMPARE(s.F->PickNo->text(), QString::number(lines.size()));
        QVERIFY(!s.F->SearchPanel->isHidden());
        QVERIFY(!s.F->AllRegist->isHidden());
        QVERIFY(s.F->SearchPanel->MultiSelect());
        QVERIFY(s.F->ProgressForm().isHidden());
        QVERIFY(s.F->PickTimer->isActive());
        QVERIFY(s.F->LastClipText.empty()); // the clipboard's last text is not touched
    }

    // A log with a line of a layout, and an empty file, ask nothing.
    void logFileAsksOnlyWhenTextHasNoLayoutLine() {
        Started s;
        const std::string empty = s.P.Path("empty.log");
        WriteAll(empty, "");
        s.P.Prompt.AnswerFile(QString::fromStdString(empty));
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(s.F->PickNo->text(), QStringLiteral("0"));
        const std::string log = s.P.Path("chat.log");
        WriteAll(log, "ABC12345 Taro\n12:34:56/" + std::string(14, ' ') + "XYZ00001\n");
        s.P.Prompt.AnswerFile(QString::fromStdString(log));
        s.F->FromLogClick();
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList());
        QCOMPARE(ResultLines(*s.F, true), QStringList{"XYZ00001 @HP *"});
    }

    void dosListConversion() {
        Started s;
        const std::string list = s.P.Path("ID.LST");
        const std::string out = s.P.Path("converted.dat");
        WriteAll(list, "QQQ00001\tFromDos\tm1\r\n*comment\r\nQQQ00002\r\n");
        // The output exists: Cancel to the overwrite question writes nothing.
        WriteAll(out, "old");
        s.P.Prompt.AnswerFile(QString::fromStdString(list));
        s.P.Prompt.AnswerFile(QString::fromStdString(out));
        s.P.Prompt.AnswerBox(BoxAnswer::Cancel);
        s.F->ConverterClick();
        QCOMPARE(ReadAll(out), std::string("old"));
        const std::vector<PromptEvent>& ev = s.P.Prompt.Events();
        QCOMPARE(ev[0].Dialog.Title, QStringLiteral("Quorix dataの指定"));
        QCOMPARE(ev[0].Dialog.Filter, QStringLiteral("Quorix Data|*.lst|すべてのﾃﾞｰﾀ|*.*"));
        QCOMPARE(ev[0].Dialog.FileName, QStringLiteral("ID.LST"));
        QCOMPARE(ev[0].Dialog.DefaultExt, QStringLiteral(".lst"));
        QCOMPARE(ev[1].Dialog.Title, QStringLiteral("QuorixWﾃﾞｰﾀﾌｧｲﾙの保存"));
        QCOMPARE(s.P.Prompt.BoxTexts(), QStringList{"既に[" + QString::fromStdString(out) +
                                                    "]が存在します。　上書きしますか？"});
        QVERIFY(s.F->PickTimer->isActive());

        // Converted: the notice, then the new file is the data in use. A stamp of the data
        // left is saved first.
        s.Copy(QStringLiteral("AAA00001"));
        QVERIFY(s.F->StampChanged);
        const std::string oldData = ReadAll(s.P.Path("data.dat"));
        s.P.Prompt.Clear();
        // Both names in another letter case: the list read and the data file written are the
        // files on disk.
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("id.lst")));
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("Converted.DAT")));
        s.P.Prompt.AnswerBox(BoxAnswer::Ok);
        s.F->ConverterClick();
        QCOMPARE(s.P.Prompt.BoxTexts(),
                 (QStringList{"既に[" + QString::fromStdString(out) +
                                  "]が存在します。　上書きしますか？",
                              "変換が終了しました。　新しいﾃﾞｰﾀを読み直します。"}));
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Plain);
        QCOMPARE(s.F->DataFileName, out);
        QCOMPARE(s.F->Store.Count(), 2);
        QCOMPARE(std::string(s.F->Store.RecordAt(0).Handle()), std::string("FromDos"));
        QCOMPARE(s.F->IDlistIndex(), 0);
        QVERIFY2(ReadAll(s.P.Path("data.dat")) != oldData, "the stamp was saved");
        QVERIFY(s.F->ProgressForm().isHidden());
        QVERIFY(s.F->PickTimer->isActive());

        // An input that cannot be read: the error, and the data in use stays.
        s.P.Prompt.Clear();
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("none.lst")));
        s.P.Prompt.AnswerFile(QString::fromStdString(s.P.Path("other.dat")));
        s.F->ConverterClick();
        QCOMPARE(s.P.Prompt.BoxTexts().size(), 1);
        QVERIFY(s.P.Prompt.BoxTexts()[0].startsWith(QStringLiteral("変換ｴﾗｰ: ")));
        QCOMPARE(s.P.Prompt.Events().back().Kind, BoxKind::Error);
        QCOMPARE(s.F->DataFileName, out);
        QVERIFY(!Exists(s.P.Path("other.dat")));
        QVERIFY(s.F->PickTimer->isActive());
    }
};

QObject* NewPickTest() {
    return new PickTest;
}

#include "PickTest.moc"
