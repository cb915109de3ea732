// The hot key through the desktop portal's global shortcuts, against a stand-in portal (its
// own process) on a private session bus: the application id registered first, the session,
// the shortcut bound with the configured key and bound again from the options dialog, and a
// pressed shortcut bringing the window forward with its activation token. Without a portal
// the program says so once.
#include "PrivateBus.h"
#include "ResidencyTestSupport.h"

#include "platform/WindowActivation.h"
#include "platform/dbus/PortalHotKey.h"

#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

// The main form over a hot key the test gives.
struct PortalProgram : ResidentProgram {
    std::unique_ptr<HotKeyPort> Portal;

    TQuorixForm& Start(std::unique_ptr<HotKeyPort> hotKey, const std::string& ini) {
        Portal = std::move(hotKey);
        return StartOn(*Portal, ini);
    }
    ~PortalProgram() {
        // The form goes first: it still holds the hot key.
        if (Form)
            Form->OptionForm = nullptr;
        Options.reset();
        Form.reset();
    }
};

} // namespace

class PortalHotKeyTest : public QObject {
    Q_OBJECT
private slots:
    void triggersAsThePortalWritesThem_data() {
        QTest::addColumn<unsigned>("modifiers");
        QTest::addColumn<unsigned>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Ctrl+A") << kModControl << unsigned('A') << QStringLiteral("CTRL+a");
        QTest::newRow("Shift+5") << kModShift << unsigned('5') << QStringLiteral("SHIFT+5");
        QTest::newRow("Ctrl+Shift+F1")
            << (kModControl | kModShift) << 0x70u << QStringLiteral("CTRL+SHIFT+F1");
        QTest::newRow("Ctrl+comma") << kModControl << 0xBCu << QStringLiteral("CTRL+comma");
        QTest::newRow("no such key") << kModControl << 0x07u << QString();
    }
    void triggersAsThePortalWritesThem() {
        QFETCH(unsigned, modifiers);
        QFETCH(unsigned, key);
        QFETCH(QString, trigger);
        QCOMPARE(PortalTrigger(modifiers, key), trigger);
    }

    void theShortcutIsBoundAndBringsTheWindowForward() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(true));
        auto port = MakePortalHotKeyPort(bus.Bus());
        QVERIFY(dynamic_cast<PortalHotKey*>(port.get()));
        PortalProgram p;
        TQuorixForm& f = p.Start(std::move(port), "[HotKey]\r\nModFlag=2\r\nDefKey=Q\r\n");
        QTRY_COMPARE(bus.Triggers(), QStringList{QStringLiteral("show show QuorixW CTRL+SHIFT+q")});
        // The application id comes before the session.
        const QStringList calls = bus.CallNames();
        QVERIFY2(calls.indexOf(QStringLiteral("Register")) >= 0 &&
                     calls.indexOf(QStringLiteral("Register")) <
                         calls.indexOf(QStringLiteral("CreateSession")),
                 qPrintable(calls.join(QLatin1Char(' '))));
        QCOMPARE(bus.Calls()
                     .at(calls.indexOf(QStringLiteral("Register")))
                     .value(QStringLiteral("app_id"))
                     .toString(),
                 QStringLiteral("org.quorixw.QuorixW"));

        // Pressed while the program is minimised: restored and in front, with the token.
        f.ApplicationMinimize();
        QVERIFY(f.Minimised());
        const int before = p.WindowState.FrontRequests;
        bus.Press(QStringLiteral("token-1"));
        QTRY_VERIFY(!f.Minimised());
        QVERIFY(p.WindowState.FrontRequests > before);
        QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-1"));
        QVERIFY(p.Prompt.Events().empty());

        // Another key from the options dialog: bound again.
        p.Options->HotKeySetCombo->setCurrentIndex(0);
        p.Options->HotKeyEdit->setText(QStringLiteral("Z"));
        f.ApplyOptionForm();
        QTRY_COMPARE(bus.Triggers().size(), 2);
        QCOMPARE(bus.Triggers().last(), QStringLiteral("show show QuorixW CTRL+z"));

        // "なし": presses no longer reach the program.
        p.Options->HotKeySetCombo->setCurrentIndex(3);
        f.ApplyOptionForm();
        f.ApplicationMinimize();
        bus.Press(QStringLiteral("token-2"));
        QTRY_COMPARE(bus.CallNames().count(QStringLiteral("Press")), 2);
        QTest::qWait(200);
        QVERIFY(f.Minimised());
        TakePendingActivationToken();
    }

    // KDE's portal (Plasma 5.27 to 6.0) binds only the shortcuts given when the session is
    // created: the key goes with CreateSession, and a new key comes with a new session.
    void kdesPortalBindsTheKeyGivenWithTheSession() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(true, QStringLiteral("kde")));
        PortalProgram p;
        TQuorixForm& f =
            p.Start(MakePortalHotKeyPort(bus.Bus()), "[HotKey]\r\nModFlag=2\r\nDefKey=Q\r\n");
        auto sessionTriggers = [&] {
            QStringList out;
            for (const QJsonObject& c : bus.Calls())
                if (c.value(QStringLiteral("call")).toString() == QLatin1String("CreateSession"))
                    out << c.value(QStringLiteral("options"))
                               .toObject()
                               .value(QStringLiteral("shortcuts"))
                               .toArray()
                               .at(0)
                               .toArray()
                               .at(1)
                               .toObject()
                               .value(QStringLiteral("preferred_trigger"))
                               .toString();
            return out;
        };
        QTRY_COMPARE(sessionTriggers(), QStringList{QStringLiteral("CTRL+SHIFT+q")});
        QTRY_COMPARE(bus.CallNames().count(QStringLiteral("BindShortcuts")), 1);

        f.ApplicationMinimize();
        bus.Press(QStringLiteral("token-k1"));
        QTRY_VERIFY(!f.Minimised());
        QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-k1"));

        // Another key: the empty answer to BindShortcuts ends the session, a new one binds it.
        p.Options->HotKeySetCombo->setCurrentIndex(0);
        p.Options->HotKeyEdit->setText(QStringLiteral("Z"));
        f.ApplyOptionForm();
        QTRY_COMPARE(sessionTriggers(),
                     (QStringList{QStringLiteral("CTRL+SHIFT+q"), QStringLiteral("CTRL+z")}));
        QVERIFY(bus.CallNames().contains(QStringLiteral("Close")));
        QTest::qWait(100);
        f.ApplicationMinimize();
        bus.Press(QStringLiteral("token-k2"));
        QTRY_VERIFY(!f.Minimised());
        QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-k2"));
        QCOMPARE(sessionTriggers().size(), 2); // the new session's answer asks for nothing more
    }

    // GNOME 48 binds the key once the user has added it in its own dialog, and answers then
    // with response 2 and the shortcut listed: the key works and nothing is said. For a
    // program it has no desktop entry of, it refuses the application id and the session:
    // the program says so once, as where there is no portal, and does not ask again.
    void gnomesPortalAnswersAfterTheUsersAdd_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("bound");
        QTest::newRow("installed") << QStringLiteral("gnome") << true;
        QTest::newRow("no desktop entry") << QStringLiteral("gnome-noapp") << false;
    }
    void gnomesPortalAnswersAfterTheUsersAdd() {
        QFETCH(QString, mode);
        QFETCH(bool, bound);
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(true, mode));
        auto port = MakePortalHotKeyPort(bus.Bus());
        HotKeyPort* hotKey = port.get();
        PortalProgram p;
        TQuorixForm& f = p.Start(std::move(port), "[HotKey]\r\nModFlag=2\r\nDefKey=Q\r\n");
        if (bound) {
            QTRY_COMPARE(bus.CallNames().count(QStringLiteral("BindShortcuts")), 1);
            QTest::qWait(600); // past the answer that comes with the user's "Add"
            f.ApplicationMinimize();
            bus.Press(QStringLiteral("token-g1"));
            QTRY_VERIFY(!f.Minimised());
            QCOMPARE(TakePendingActivationToken(), QStringLiteral("token-g1"));
            QVERIFY(!hotKey->NoGlobalKeys());
            QVERIFY(p.Prompt.NoticeTexts().isEmpty());
            return;
        }
        QTRY_COMPARE(p.Prompt.NoticeTexts().size(), 1);
        QVERIFY(p.Prompt.NoticeTexts().first().contains(QStringLiteral("QuorixW --show")));
        QVERIFY(p.Prompt.BoxTexts().isEmpty());
        QVERIFY(hotKey->NoGlobalKeys());
        QCOMPARE(bus.CallNames().count(QStringLiteral("BindShortcuts")), 0);
        // Set again (a switch of data file): no second session asked for, nothing said again.
        f.SetToHotKey();
        QTest::qWait(100);
        QCOMPARE(bus.CallNames().count(QStringLiteral("CreateSession")), 1);
        QCOMPARE(p.Prompt.NoticeTexts().size(), 1);
    }

    void withoutAPortalTheProgramAdvisesTheDesktopsBinding() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QFAIL("dbus-daemon is not installed (scripts/install-deps.sh installs it)");
        PrivateBus bus;
        QVERIFY(bus.Start(false));
        auto port = MakePortalHotKeyPort(bus.Bus());
        QVERIFY(!port->Register(100, kModControl, 'A'));
        QVERIFY(port->NoGlobalKeys());
        PortalProgram p;
        TQuorixForm& f = p.Start(std::move(port), "[HotKey]\r\nModFlag=0\r\nDefKey=A\r\n");
        // A notice that holds up nothing: no box, and the clipboard watch runs.
        QTRY_COMPARE(p.Prompt.NoticeTexts().size(), 1);
        QVERIFY(p.Prompt.NoticeTexts().first().contains(QStringLiteral("QuorixW --show")));
        QVERIFY(p.Prompt.BoxTexts().isEmpty());
        QVERIFY(f.PickTimer->isActive());
        // At a switch of data file: not again.
        f.SetToHotKey();
        QTest::qWait(50);
        QCOMPARE(p.Prompt.NoticeTexts().size(), 1);
    }
};

QObject* NewPortalHotKeyTest() {
    return new PortalHotKeyTest;
}

#include "PortalHotKeyTest.moc"
