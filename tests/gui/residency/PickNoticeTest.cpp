// The desktop notice of a pick: told only where the window did not come forward, with what
// the pass found; the window shows and asks exactly the same either way; activating the
// notice brings the window forward with the server's activation token.
#include "ResidencyTestSupport.h"
#include "platform/WindowActivation.h"

#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

struct Noticed : Program {
    RecordingHotKey HotKey;
    RecordingWindowState WindowState;
    RecordingNotice Notice;
    std::unique_ptr<TQuorixForm> F;

    explicit Noticed(bool comesForward) {
        const std::string data = Path("data.dat");
        WriteData(data, {Rec("DEF67890", "Hanako <&>"), Rec("AAA00001", "Ichiro")});
        FormEnv env = Env(data);
        env.HotKey = &HotKey;
        env.WindowState = &WindowState;
        env.Notice = &Notice;
        F = std::make_unique<TQuorixForm>(env);
        F->FormCreate();
        F->PickTimerTimer(); // the clipboard emptied by the load
        Prompt.Clear();
        WindowState.Front = comesForward;
    }
    void Copy(const QString& text) {
        Clipboard.Copy(text);
        F->PickTimerTimer();
    }
};

} // namespace

class PickNoticeTest : public QObject {
    Q_OBJECT

private slots:
    void noticeTellsWhatThePassFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        QTest::newRow("one known") << "seen def67890 today"
                                   << "DEF67890"
                                   << "Hanako <&>";
        QTest::newRow("one new") << "xyz00001 Taro"
                                 << "新規IDです。"
                                 << "XYZ00001";
        QTest::newRow("several") << "QRS00001/Jiro AAA00001 Shin"
                                 << "取込結果"
                                 << "2";
    }
    void noticeTellsWhatThePassFound() {
        QFETCH(QString, text);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        // The same pick in front and behind: the window shows and asks the same, the data
        // stays the same; only behind is a notice given.
        Noticed front(true), behind(false);
        for (Noticed* n : {&front, &behind}) {
            n->Prompt.AnswerBox(BoxAnswer::Cancel); // a new ID's question, when asked
            n->Copy(text);
        }
        QTRY_COMPARE(behind.Notice.Shown.size(), std::size_t(1));
        QCOMPARE(behind.Notice.Shown[0].Summary, summary);
        QCOMPARE(behind.Notice.Shown[0].Body, body);
        QTest::qWait(100);
        QCOMPARE(front.Notice.Shown.size(), std::size_t(0));
        QCOMPARE(behind.Prompt.BoxTexts(), front.Prompt.BoxTexts());
        QCOMPARE(ResultLines(*behind.F, true), ResultLines(*front.F, true));
        QCOMPARE(behind.F->Store.Count(), front.F->Store.Count());
        QCOMPARE(behind.WindowState.FrontRequests, front.WindowState.FrontRequests);
    }

    // A text without IDs, or the same text again, tells nothing.
    void nothingFoundTellsNothing() {
        Noticed n(false);
        n.Copy(QStringLiteral("no ID here"));
        n.Copy(QStringLiteral("seen def67890"));
        QTRY_COMPARE(n.Notice.Shown.size(), std::size_t(1));
        n.F->PickTimerTimer(); // no change
        n.Copy(QStringLiteral("seen def67890"));
        QTest::qWait(400);
        QCOMPARE(n.Notice.Shown.size(), std::size_t(1));
    }

    // Activated, the notice restores a minimised window and brings it forward with the
    // token; a window already shown is brought forward with it too.
    void activationBringsTheWindowForwardWithTheToken() {
        Noticed n(false);
        n.F->show();
        n.Copy(QStringLiteral("seen def67890"));
        QTRY_COMPARE(n.Notice.Shown.size(), std::size_t(1));

        int before = n.WindowState.FrontRequests;
        n.Notice.Activate(QStringLiteral("token-1"));
        QCOMPARE(n.WindowState.FrontRequests, before + 1);
        QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-1"));

        n.F->ApplicationMinimize();
        QVERIFY(n.F->Minimised());
        before = n.WindowState.FrontRequests;
        n.Notice.Activate(QStringLiteral("token-2"));
        QVERIFY(!n.F->Minimised());
        QCOMPARE(n.WindowState.FrontRequests, before + 1);
        QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-2"));
    }
};

QObject* NewPickNoticeTest() {
    return new PickNoticeTest;
}

#include "PickNoticeTest.moc"
