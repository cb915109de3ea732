// Help, the About box, and the application's box for errors nobody caught.
#include "ResidencyTestSupport.h"

#include "app/QuorixApplication.h"
#include "components/InvalidOperation.h"
#include "forms/QuorixHelp.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace quorix;
using namespace quorix::test;

class HelpAboutTest : public QObject {
    Q_OBJECT
private slots:
    void helpOpensAtTheMainWindowTopic() {
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        f.HelpButtonClick();
        auto* help = f.findChild<THelpWindow*>(QStringLiteral("HelpWindow"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->Browser->source().toString(), QStringLiteral("qrc:/quorix/help/index.html"));
        QVERIFY(help->Browser->toPlainText().contains(QStringLiteral("メインウィンドウ")));
        // A second click shows the same window again.
        f.HelpButtonClick();
        QCOMPARE(f.findChildren<THelpWindow*>().size(), 1);
    }

    void everyHelpLinkLeadsToAPageOfTheProgram() {
        const QDir dir(QStringLiteral(":/quorix/help"));
        const QStringList pages = dir.entryList({QStringLiteral("*.html")});
        QVERIFY(pages.size() >= 10);
        const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
        for (const QString& page : pages) {
            QFile f(dir.filePath(page));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            for (auto it = link.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                QVERIFY2(dir.exists(target), qPrintable(page + " -> " + target));
            }
        }
    }

    void aboutShowsTitleFirstLineAndIcon() {
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        f.KVersion1Click();
        auto* box = f.findChild<QDialog*>(QStringLiteral("AboutBox"));
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quorix for Windows95 - QuorixW v1.22"));
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("AboutFirstLine"))->text(),
                 QStringLiteral("Windows & QuorixW"));
        QVERIFY(!box->findChild<QLabel*>(QStringLiteral("AboutIcon"))->pixmap().isNull());
        QVERIFY(box->windowModality() != Qt::NonModal);
        box->accept();
    }

    void anUncaughtErrorIsShownInTheErrorBoxAndTheProgramGoesOn() {
        auto* app = dynamic_cast<TQuorixApplication*>(QCoreApplication::instance());
        QVERIFY(app);
        ScriptedPrompt prompt;
        app->SetPrompt(&prompt);
        bool after = false;
        QTimer::singleShot(0, [] { throw EInvalidOperation("タスクトレイに登録できません"); });
        QTimer::singleShot(5, [&] { after = true; });
        QTRY_VERIFY(after);
        app->SetPrompt(nullptr);
        QCOMPARE(prompt.BoxTexts(), QStringList{QStringLiteral("タスクトレイに登録できません")});
        QCOMPARE(prompt.Events().front().Kind, BoxKind::Error);
    }
};

QObject* NewHelpAboutTest() {
    return new HelpAboutTest;
}

#include "HelpAboutTest.moc"
