// A message box made ahead of need: the box shown for a prepared question is the ready one,
// and nothing about it differs from a box made on the spot: caption, icon, text, buttons,
// default and Esc buttons, focus, parent, modality and the answer each way of closing gives.
// And a notice's box, held while the window is out of sight.
#include "platform/MessageBoxes.h"
#include "platform/QtUserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace quorix;

namespace {

enum class Act { Ok, Cancel, Yes, No, Escape, CloseBox };

QString ButtonName(const QAbstractButton* b) {
    return b ? b->text() : QStringLiteral("-");
}

// What a user could tell of the open box, in one line.
QString Describe(QMessageBox& box) {
    QStringList buttons;
    for (QAbstractButton* b : box.buttons())
        buttons << b->text();
    auto* focus = qobject_cast<QAbstractButton*>(box.focusWidget());
    return QStringList{box.windowTitle(),
                       box.text(),
                       QString::number(box.icon()),
                       buttons.join(u','),
                       ButtonName(box.defaultButton()),
                       ButtonName(box.escapeButton()),
                       ButtonName(focus),
                       box.parentWidget() ? box.parentWidget()->objectName() : QStringLiteral("-"),
                       QString::number(box.isModal())}
        .join(u'|');
}

QPushButton* ButtonText(QMessageBox& box, const char* text) {
    for (QAbstractButton* b : box.buttons())
        if (b->text() == QString::fromUtf8(text))
            return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// Asks through `prompt`; once the box is open, describes it and closes it by `act`.
BoxAnswer AskAndClose(QtUserPrompt& prompt, BoxKind kind, const QString& text, BoxButtons buttons,
                      Act act, QString& seen) {
    QMetaObject::invokeMethod(
        qApp,
        [&seen, act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                seen = QStringLiteral("no box");
                return;
            }
            seen = Describe(*box);
            const char* names[] = {kButtonOk, kButtonCancel, kButtonYes, kButtonNo};
            switch (act) {
            case Act::Ok:
            case Act::Cancel:
            case Act::Yes:
            case Act::No:
                if (QPushButton* b = ButtonText(*box, names[static_cast<int>(act)]))
                    b->click();
                else
                    box->reject();
                break;
            case Act::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Act::CloseBox:
                box->close();
                break;
            }
        },
        Qt::QueuedConnection);
    return prompt.MessageBox(kind, text, buttons);
}

} // namespace

Q_DECLARE_METATYPE(Act)

class PreparedBoxTest : public QObject {
    Q_OBJECT
private slots:
    void preparedBoxIsShownAsOneMadeOnTheSpot_data() {
        QTest::addColumn<BoxButtons>("buttons");
        QTest::addColumn<Act>("act");
        QTest::newRow("OK") << BoxButtons::OkCancel << Act::Ok;
        QTest::newRow("Cancel") << BoxButtons::OkCancel << Act::Cancel;
        QTest::newRow("Esc") << BoxButtons::OkCancel << Act::Escape;
        QTest::newRow("close box") << BoxButtons::OkCancel << Act::CloseBox;
        QTest::newRow("Yes") << BoxButtons::YesNo << Act::Yes;
        QTest::newRow("No") << BoxButtons::YesNoDefaultNo << Act::No;
        QTest::newRow("Esc of yes/no") << BoxButtons::YesNoDefaultNo << Act::Escape;
        QTest::newRow("close box of three") << BoxButtons::YesNoCancel << Act::CloseBox;
    }
    void preparedBoxIsShownAsOneMadeOnTheSpot() {
        QFETCH(BoxButtons, buttons);
        QFETCH(Act, act);
        QWidget window;
        window.setObjectName(QStringLiteral("main"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString text = QStringLiteral("新規IDです。登録しますか？");

        QtUserPrompt fresh;
        fresh.SetParentWindow(&window);
        QString freshSeen;
        const BoxAnswer freshAnswer =
            AskAndClose(fresh, BoxKind::Confirmation, text, buttons, act, freshSeen);

        QtUserPrompt prepared;
        prepared.SetParentWindow(&window);
        prepared.PrepareMessageBox(BoxKind::Confirmation, text, buttons);
        QString preparedSeen;
        const BoxAnswer preparedAnswer =
            AskAndClose(prepared, BoxKind::Confirmation, text, buttons, act, preparedSeen);

        QVERIFY2(freshSeen.startsWith(QStringLiteral("確認|") + text), qPrintable(freshSeen));
        QCOMPARE(preparedSeen, freshSeen);
        QCOMPARE(preparedAnswer, freshAnswer);
        // And the next time again, from the box made after the first was answered.
        QString againSeen;
        QCoreApplication::processEvents(); // the event loop falls idle once
        QCOMPARE(AskAndClose(prepared, BoxKind::Confirmation, text, buttons, act, againSeen),
                 freshAnswer);
        QCOMPARE(againSeen, freshSeen);
    }

    void spareServesOnlyItsQuestionAndComesBackAfterUse() {
        QWidget window;
        window.show();
        SpareBox spare;
        const QString text = QStringLiteral("新規IDです。登録しますか？");
        spare.Prepare(BoxKind::Confirmation, text, BoxButtons::OkCancel, &window);
        QVERIFY(spare.Ready());
        // Another question, or the same one over no window: made on the spot, the spare kept.
        for (const auto& [other, parent] :
             {std::pair{QStringLiteral("登録するIDがありません"), &window},
              std::pair{text, static_cast<QWidget*>(nullptr)}}) {
            const MadeBox made =
                spare.Take(BoxKind::Confirmation, other, BoxButtons::OkCancel, parent);
            QCOMPARE(made.Box->text(), other);
            spare.Closed();
            QVERIFY(spare.Ready());
        }
        {
            const MadeBox made =
                spare.Take(BoxKind::Confirmation, text, BoxButtons::OkCancel, &window);
            QCOMPARE(made.Box->text(), text);
            QCOMPARE(made.Box->parentWidget(), &window);
            QVERIFY(!spare.Ready());
            spare.Closed();
        }
        // The next one is made once the event loop has nothing else to do.
        QTRY_VERIFY(spare.Ready());
    }

    void spareGoesWithItsWindow() {
        SpareBox spare;
        {
            QWidget window;
            spare.Prepare(BoxKind::Confirmation, QStringLiteral("q"), BoxButtons::OkCancel,
                          &window);
            QVERIFY(spare.Ready());
        }
        QVERIFY(!spare.Ready());
        // Asked anyway (over no window), it is made on the spot, and no other is made.
        const MadeBox made =
            spare.Take(BoxKind::Confirmation, QStringLiteral("q"), BoxButtons::OkCancel, nullptr);
        QVERIFY(made.Box);
        spare.Closed();
        QCoreApplication::processEvents();
        QVERIFY(!spare.Ready());
    }

    // A notice with no desktop notifications to take it comes as a box of its own: given
    // while the window is out of sight (not shown yet, minimised), it waits for the window
    // and then comes over it; given with the window in sight, it comes at once.
    void noticeBoxWaitsForTheWindow() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected() && bus.interface() &&
            bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")))
            QSKIP("a notification server takes the notices here");
        QWidget window;
        window.setObjectName(QStringLiteral("main"));
        QtUserPrompt prompt;
        prompt.SetParentWindow(&window);
        const auto boxOf = [](const QString& text) -> QMessageBox* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->text() == text)
                    return box;
            return nullptr;
        };
        prompt.Notice(BoxKind::Information, QStringLiteral("s"), QStringLiteral("before"));
        QTest::qWait(50);
        QVERIFY(!boxOf(QStringLiteral("before")));
        window.showMinimized();
        QTest::qWait(50);
        prompt.Notice(BoxKind::Information, QStringLiteral("s"), QStringLiteral("minimised"));
        QTest::qWait(50);
        QVERIFY(!boxOf(QStringLiteral("before")));
        QVERIFY(!boxOf(QStringLiteral("minimised")));
        window.showNormal();
        QTRY_VERIFY(boxOf(QStringLiteral("before")) && boxOf(QStringLiteral("minimised")));
        QCOMPARE(boxOf(QStringLiteral("before"))->parentWidget(), &window);
        QVERIFY(boxOf(QStringLiteral("minimised"))->isVisible());
        prompt.Notice(BoxKind::Information, QStringLiteral("s"), QStringLiteral("in sight"));
        QVERIFY(boxOf(QStringLiteral("in sight")) &&
                boxOf(QStringLiteral("in sight"))->isVisible());
        for (const char* text : {"before", "minimised", "in sight"})
            delete boxOf(QString::fromUtf8(text));
    }
};

QObject* NewPreparedBoxTest() {
    return new PreparedBoxTest;
}

#include "PreparedBoxTest.moc"
