// One copy, one pass: a clipboard that is left with nothing on it for a moment (a bridge
// between the Wayland and X clipboards taking a copy over, as KWin's Xwayland does when the
// focus moves to the program's question) and then offers the same text again is no new copy.
// Something that is no text in between still is.
#include "ResidencyTestSupport.h"

#include <QTest>

using namespace quorix;
using namespace quorix::test;

class OneCopyTest : public QObject {
    Q_OBJECT
private slots:
    void aCopyHandedOverBetweenClipboardsAsksOnce_data() {
        QTest::addColumn<QString>("between"); // what the clipboard holds between the two
        QTest::addColumn<int>("questions");
        QTest::newRow("nothing for a moment") << "nothing" << 1;
        QTest::newRow("nothing twice") << "nothing nothing" << 1;
        QTest::newRow("an image: a new copy") << "image" << 2;
    }
    void aCopyHandedOverBetweenClipboardsAsksOnce() {
        QFETCH(QString, between);
        QFETCH(int, questions);
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        f.PickTimerTimer(); // the clipboard emptied by the load
        auto asked = [&] {
            return p.Prompt.BoxTexts().count(QStringLiteral("新規IDです。登録しますか？"));
        };
        p.Prompt.AnswerBox(BoxAnswer::Cancel);
        p.Clipboard.Copy(QStringLiteral("XYZ00001 Taro"));
        f.PickTimerTimer();
        QCOMPARE(asked(), 1);
        for (const QString& step : between.split(u' ')) {
            if (step == QLatin1String("image"))
                p.Clipboard.CopyNonText();
            else
                p.Clipboard.CopyNothing();
            f.PickTimerTimer();
        }
        if (questions > 1)
            p.Prompt.AnswerBox(BoxAnswer::Cancel);
        p.Clipboard.Copy(QStringLiteral("XYZ00001 Taro"));
        f.PickTimerTimer();
        QCOMPARE(asked(), questions);
        QCOMPARE(p.Prompt.Unexpected(), 0);
    }
};

QObject* NewOneCopyTest() {
    return new OneCopyTest;
}

#include "OneCopyTest.moc"
