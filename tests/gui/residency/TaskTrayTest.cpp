// The tray icon component: its registry of icon identifiers, its errors, the tip cut to
// what the tray holds, updates in place, and the notifications turned into events and menus.
#include "ResidencyTestSupport.h"

#include "components/InvalidOperation.h"

#include <QMenu>
#include <QPixmap>
#include <QTest>
#include <QWidget>

using namespace quorix;
using namespace quorix::test;

namespace {

QIcon SomeIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

// The message of the error `f` raises, empty when it raises none.
template <class F> QString ErrorOf(F f) {
    try {
        f();
    } catch (const EInvalidOperation& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TaskTrayTest : public QObject {
    Q_OBJECT
private slots:
    void identifiersFollowTheLastEntry() {
        QWidget owner;
        TTaskTray a(&owner);
        QCOMPARE(a.IconID(), 1);
        a.SetIconID(5);
        TTaskTray b(&owner);
        QCOMPARE(b.IconID(), 6);
        QCOMPARE(TTaskTray::Find(5), &a);
        QCOMPARE(TTaskTray::Find(1), nullptr);
        // Its own value again: nothing happens, nothing is raised.
        QCOMPARE(ErrorOf([&] { b.SetIconID(6); }), QString());
    }

    void badIdentifiersAreRefusedAndChangeNothing() {
        QWidget owner;
        TTaskTray a(&owner), b(&owner);
        QCOMPARE(ErrorOf([&] { a.SetIconID(0); }), QStringLiteral("0以下は指定できません"));
        QCOMPARE(ErrorOf([&] { a.SetIconID(-3); }), QStringLiteral("0以下は指定できません"));
        QCOMPARE(ErrorOf([&] { a.SetIconID(b.IconID()); }),
                 QStringLiteral("同じアイコン識別子が有ります"));
        QCOMPARE(a.IconID() + 1, b.IconID());
        QCOMPARE(TTaskTray::Find(a.IconID()), &a);
    }

    void registeringWithoutAnIconIsRefused() {
        TrayScope tray;
        QWidget owner;
        TTaskTray t(&owner);
        QCOMPARE(ErrorOf([&] { t.SetRegistered(true); }),
                 QStringLiteral("アイコンが指定されていません"));
        QVERIFY(!t.Registered());
        QVERIFY(tray.Log.Calls.isEmpty());
    }

    void aRefusingTrayLeavesTheIconWanted() {
        TrayScope tray;
        tray.Log.Refuse = true;
        QWidget owner;
        TTaskTray t(&owner);
        t.SetIcon(SomeIcon());
        QCOMPARE(ErrorOf([&] { t.SetRegistered(true); }),
                 QStringLiteral("タスクトレイに登録できません"));
        QVERIFY(t.Registered());
        QVERIFY(!t.Added());
        QVERIFY(!t.InTray());
        // The next change tries the add again.
        tray.Log.Refuse = false;
        t.SetTipString(QStringLiteral("again"));
        QVERIFY(t.Added());
        QCOMPARE(tray.Log.Calls, (QStringList{"Add ", "Add again"}));
    }

    void changesUpdateTheOneIconInPlace() {
        TrayScope tray;
        QWidget owner;
        TTaskTray t(&owner);
        t.SetIcon(SomeIcon());
        t.SetTipString(QStringLiteral("QuorixW"));
        QVERIFY(tray.Log.Calls.isEmpty()); // not registered: nothing reaches the tray
        t.SetRegistered(true);
        t.SetTipString(QStringLiteral("QuorixW - a.dat"));
        t.SetTipString(QStringLiteral("QuorixW - a.dat")); // unchanged: no call
        t.SetIcon(SomeIcon());
        const int old = t.IconID();
        t.SetIconID(old + 10);
        QVERIFY(t.Registered());
        QCOMPARE(TTaskTray::Find(old), nullptr);
        t.SetTipString(QString()); // an empty tip: an icon without a tool tip
        t.SetRegistered(false);
        QCOMPARE(tray.Log.Calls,
                 (QStringList{"Add QuorixW", "Modify QuorixW - a.dat", "Modify QuorixW - a.dat",
                              "Delete", "Add QuorixW - a.dat", "Modify ", "Delete"}));
        // Taking the icon away takes it out of the tray.
        t.SetRegistered(true);
        t.SetIcon(QIcon());
        QVERIFY(!t.Registered());
        QCOMPARE(tray.Log.Calls.last(), QStringLiteral("Delete"));
    }

    void theTipIsCutToWholeCharactersWithinItsBytes_data() {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shown");
        const QString ascii63(63, u'a');
        QTest::newRow("63 ASCII bytes stay") << ascii63 << ascii63;
        QTest::newRow("64th byte goes") << ascii63 + u'b' << ascii63;
        // "QuorixW - " is 10 bytes; 26 kanji are 52: 62 bytes, one more kanji would split.
        const QString kanji26 = QString(26, QChar(0x540D));
        QTest::newRow("a double-byte character is not split")
            << QStringLiteral("QuorixW - ") + kanji26 + QChar(0x540D)
            << QStringLiteral("QuorixW - ") + kanji26;
        const QString kana = QString(53, QChar(0xFF71)); // half-width katakana: 1 byte each
        QTest::newRow("half-width katakana count one byte")
            << QStringLiteral("QuorixW - ") + kana + QChar(0xFF71)
            << QStringLiteral("QuorixW - ") + kana;
        QTest::newRow("empty") << QString() << QString();
    }
    void theTipIsCutToWholeCharactersWithinItsBytes() {
        QFETCH(QString, tip);
        QFETCH(QString, shown);
        QCOMPARE(TTaskTray::CutTip(tip), shown);
        TrayScope tray;
        QWidget owner;
        TTaskTray t(&owner);
        t.SetIcon(SomeIcon());
        t.SetTipString(tip);
        t.SetRegistered(true);
        QCOMPARE(t.ShownTip(), shown);
        QCOMPARE(t.TipString(), tip); // the property keeps what was given
    }

    void notificationsBecomeEvents_data() {
        QTest::addColumn<unsigned>("message");
        QTest::addColumn<QString>("event");
        QTest::newRow("move") << 0x200u << "move 0";
        QTest::newRow("left down") << 0x201u << "down L 1";
        QTest::newRow("left up") << 0x202u << "up L 1";
        QTest::newRow("left double") << 0x203u << "double L";
        QTest::newRow("right down") << 0x204u << "down R 2";
        QTest::newRow("right up") << 0x205u << "up R 2";
        QTest::newRow("right double") << 0x206u << "double R";
        QTest::newRow("middle down") << 0x207u << "down M 4";
        QTest::newRow("middle up") << 0x208u << "up M 4";
        QTest::newRow("middle double: nothing") << 0x209u << "";
        QTest::newRow("other: nothing") << 0x20Au << "";
    }
    void notificationsBecomeEvents() {
        QFETCH(unsigned, message);
        QFETCH(QString, event);
        QWidget owner;
        TTaskTray t(&owner);
        QStringList seen;
        auto b = [](TMouseButton m) {
            return m == TMouseButton::mbLeft ? "L" : m == TMouseButton::mbRight ? "R" : "M";
        };
        t.OnMouseMove = [&](TTaskTray*, unsigned s, int, int) {
            seen << QStringLiteral("move %1").arg(s);
        };
        t.OnMouseDown = [&](TTaskTray*, TMouseButton m, unsigned s, int, int) {
            seen << QStringLiteral("down %1 %2").arg(b(m)).arg(s);
        };
        t.OnMouseUp = [&](TTaskTray*, TMouseButton m, unsigned s, int, int) {
            seen << QStringLiteral("up %1 %2").arg(b(m)).arg(s);
        };
        t.OnDblClick = [&](TTaskTray*, TMouseButton m) {
            seen << QStringLiteral("double %1").arg(b(m));
        };
        TTaskTray::Notify(t.IconID(), static_cast<TrayMessage>(message));
        QCOMPARE(seen, event.isEmpty() ? QStringList() : QStringList{event});
        // An identifier no instance holds is ignored.
        TTaskTray::Notify(t.IconID() + 100, static_cast<TrayMessage>(message));
        QCOMPARE(seen.size(), event.isEmpty() ? 0 : 1);
    }

    void aNotificationWhileOneIsHandledIsDropped() {
        QWidget owner;
        TTaskTray t(&owner);
        int downs = 0, ups = 0;
        t.OnMouseDown = [&](TTaskTray* self, TMouseButton, unsigned, int, int) {
            ++downs;
            TTaskTray::Notify(self->IconID(), TrayMessage::LButtonUp);
        };
        t.OnMouseUp = [&](TTaskTray*, TMouseButton, unsigned, int, int) { ++ups; };
        TTaskTray::Notify(t.IconID(), TrayMessage::LButtonDown);
        QCOMPARE(downs, 1);
        QCOMPARE(ups, 0);
        // The guard is cleared afterwards, also when a handler raised an error.
        t.OnMouseDown = [](TTaskTray*, TMouseButton, unsigned, int, int) {
            throw EInvalidOperation("x");
        };
        QVERIFY(
            !ErrorOf([&] { TTaskTray::Notify(t.IconID(), TrayMessage::LButtonDown); }).isEmpty());
        TTaskTray::Notify(t.IconID(), TrayMessage::LButtonUp);
        QCOMPARE(ups, 1);
    }

    void aDestroyedMenuIsClearedFromBothButtons() {
        QWidget owner;
        TTaskTray t(&owner);
        auto* menu = new QMenu;
        t.SetPopupMenuL(menu);
        t.SetPopupMenuR(menu);
        delete menu;
        QCOMPARE(t.PopupMenuL(), nullptr);
        QCOMPARE(t.PopupMenuR(), nullptr);
    }
};

QObject* NewTaskTrayTest() {
    return new TaskTrayTest;
}

#include "TaskTrayTest.moc"
