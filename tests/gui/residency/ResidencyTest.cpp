// Minimising and restoring the main window by every way there is, in normal and resident
// mode, and the two start options with their radio items.
#include "ResidencyTestSupport.h"
#include "forms/Cp932Edit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

const std::string kResidentIni = "[Window]\r\nTaskTray=1\r\n";
const std::string kSmallIni = "[Window]\r\nSmall=1\r\n";

// What a person sees: shown or minimised or hidden, with or without a task-bar entry and a
// tray icon.
QString StateOf(ResidentProgram& p) {
    const TQuorixForm& f = *p.Form;
    QString s = !f.isVisible()                          ? QStringLiteral("hidden")
                : f.windowState() & Qt::WindowMinimized ? QStringLiteral("minimised")
                                                        : QStringLiteral("shown");
    s += p.WindowState.Skip ? QStringLiteral(", no task-bar entry") : QStringLiteral(", task bar");
    if (f.TaskTray->InTray())
        s += QStringLiteral(", tray");
    return s;
}

} // namespace

class ResidencyTest : public QObject {
    Q_OBJECT
private slots:
    void everyWayOfMinimisingAndRestoring_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("minimise");
        QTest::addColumn<QString>("restore");
        QTest::addColumn<QString>("minimised");
        QTest::addColumn<QString>("shown");
        const QString normalMin = "minimised, task bar", normalShown = "shown, task bar";
        const QString resMin = "hidden, no task-bar entry, tray",
                      resShown = "shown, no task-bar entry, tray";
        QTest::newRow("button, tray menu") << ""
                                           << "button"
                                           << "menu" << normalMin << normalShown;
        QTest::newRow("Esc, task bar") << ""
                                       << "esc"
                                       << "taskbar" << normalMin << normalShown;
        QTest::newRow("caption, hot key") << ""
                                          << "caption"
                                          << "hotkey" << normalMin << normalShown;
        QTest::newRow("resident: button, tray click") << "resident"
                                                      << "button"
                                                      << "trayleft" << resMin << resShown;
        QTest::newRow("resident: Esc, tray menu") << "resident"
                                                  << "esc"
                                                  << "menu" << resMin << resShown;
        QTest::newRow("resident: Esc through the window, hot key")
            << "resident"
            << "esc-window"
            << "hotkey" << resMin << resShown;
        QTest::newRow("resident: caption, hot key") << "resident"
                                                    << "caption"
                                                    << "hotkey" << resMin << resShown;
    }
    void everyWayOfMinimisingAndRestoring() {
        QFETCH(QString, ini);
        QFETCH(QString, minimise);
        QFETCH(QString, restore);
        QFETCH(QString, minimised);
        QFETCH(QString, shown);
        ResidentProgram p;
        TQuorixForm& f = p.Start(ini == "resident" ? kResidentIni : std::string());
        if (ini == "resident") {
            // Resident mode starts in the tray.
            QCOMPARE(StateOf(p), minimised);
            f.ApplicationRestore();
        }
        QCOMPARE(StateOf(p), shown);
        if (minimise == "button")
            f.MinimizeBtnClick();
        else if (minimise == "esc")
            QTest::keyClick(f.SearchText, Qt::Key_Escape); // from any control
        else if (minimise == "esc-window") {
            // As the display server delivers it: to the native window, which hands it on
            // to the focused control.
            f.SearchText->setFocus();
            QTest::keyClick(f.windowHandle(), Qt::Key_Escape);
        } else
            f.setWindowState(Qt::WindowMinimized); // the window manager's caption button
        QVERIFY(f.Minimised());
        QCOMPARE(StateOf(p), minimised);
        if (restore == "menu")
            f.RestForm->trigger();
        else if (restore == "taskbar")
            f.setWindowState(Qt::WindowNoState); // the task bar restores the window
        else if (restore == "trayleft")
            TTaskTray::Notify(f.TaskTray->IconID(), TrayMessage::LButtonDown);
        else
            p.HotKey.Press(100);
        QVERIFY(!f.Minimised());
        QCOMPARE(StateOf(p), shown);
    }

    void otherTrayButtonsDoNotRestore() {
        ResidentProgram p;
        TQuorixForm& f = p.Start(kResidentIni);
        QVERIFY(f.Minimised());
        f.TaskTray->SetPopupMenuR(nullptr); // the menu would wait for a click
        TTaskTray::Notify(f.TaskTray->IconID(), TrayMessage::RButtonDown);
        TTaskTray::Notify(f.TaskTray->IconID(), TrayMessage::MButtonDown);
        QVERIFY(f.Minimised());
        QCOMPARE(f.TaskTray->PopupMenuL(), nullptr);
    }

    void theTrayCarriesTheFileNameAndTheTrayMenu() {
        ResidentProgram p;
        TQuorixForm& f = p.Start(kResidentIni);
        QCOMPARE(f.TaskTray->TipString(), QStringLiteral("QuorixW - IDHANDLE.DAT"));
        QCOMPARE(f.TaskTray->PopupMenuR(), f.PopupMenu2);
        QVERIFY(!f.TaskTray->Icon().isNull());
        QCOMPARE(p.Tray.Log.Calls, (QStringList{"Add QuorixW", "Modify QuorixW - IDHANDLE.DAT"}));
    }

    void withoutATrayResidentModeKeepsTheTaskBarEntry() {
        ResidentProgram p;
        p.Tray.Log.Available = false;
        TQuorixForm& f = p.Start(kResidentIni);
        QVERIFY(f.TaskTray->Registered());
        QVERIFY(f.Minimised());
        QCOMPARE(StateOf(p), QStringLiteral("minimised, task bar"));
        f.ApplicationRestore();
        QCOMPARE(StateOf(p), QStringLiteral("shown, task bar"));
    }

    void startMinimisedWaitsOnTheTaskBar() {
        ResidentProgram p;
        TQuorixForm& f = p.Start(kSmallIni);
        QVERIFY(f.Minimised());
        QVERIFY(!f.TaskTray->Registered());
        QCOMPARE(StateOf(p), QStringLiteral("minimised, task bar"));
        // Restoring twice is restoring once.
        f.ApplicationRestore();
        f.ApplicationRestore();
        QCOMPARE(StateOf(p), QStringLiteral("shown, task bar"));
    }

    void theMenuItemsGovernTheNextStartOnly_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("groupIndex");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("tray");
        QTest::newRow("start minimised") << QStringList{"small"} << 1 << true << false;
        QTest::newRow("resident") << QStringList{"tray"} << 2 << false << true;
        QTest::newRow("resident clears start minimised")
            << QStringList{"small", "tray"} << 2 << false << true;
        QTest::newRow("start minimised clears resident")
            << QStringList{"tray", "small"} << 1 << true << false;
        QTest::newRow("a ticked item clicked again: normal start")
            << QStringList{"small", "small"} << 0 << false << false;
        QTest::newRow("resident off again") << QStringList{"tray", "tray"} << 0 << false << false;
    }
    void theMenuItemsGovernTheNextStartOnly() {
        QFETCH(QStringList, clicks);
        QFETCH(int, groupIndex);
        QFETCH(bool, small);
        QFETCH(bool, tray);
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        for (const QString& c : clicks)
            (c == "small" ? f.WinSmall : f.TaskTrayExec)->trigger();
        QCOMPARE(p.Options->GroupIndex(), groupIndex);
        QCOMPARE(f.WinSmall->isChecked(), small);
        QCOMPARE(f.TaskTrayExec->isChecked(), tray);
        // The tray icon follows only at the next start, switch or options dialog.
        QVERIFY(!f.TaskTray->Registered());
        QVERIFY(!f.Minimised());
        f.MinimizeBtnClick();
        QCOMPARE(StateOf(p), QStringLiteral("minimised, task bar"));
    }
};

QObject* NewResidencyTest() {
    return new ResidencyTest;
}

#include "ResidencyTest.moc"
