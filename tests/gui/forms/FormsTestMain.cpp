// Runs every test class of the forms; the result is non-zero when any case failed.
#include "components/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

QObject* NewStartUpTest();
QObject* NewFilesTest();
QObject* NewBrowseTest();
QObject* NewRecordsTest();
QObject* NewSearchTest();
QObject* NewDataSafetyTest();
QObject* NewPickTest();
QObject* NewInstanceRequestsTest();
QObject* NewSyncTest();
QObject* NewSyncArrivalTest();
QObject* NewWayOutTest();
QObject* NewRecoveryTest();
QObject* NewConflictsTest();
QObject* NewKeyboardTest();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Recovery files of the tests' data go to a folder of their own, not the user's.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    // So is the start-at-login entry the options dialog reads and writes.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    quorix::InstallFontSubstitutes();
    int failed = 0;
    for (auto* make :
         {NewStartUpTest, NewFilesTest, NewBrowseTest, NewDataSafetyTest, NewRecordsTest,
          NewSearchTest, NewPickTest, NewSyncTest, NewSyncArrivalTest, NewWayOutTest,
          NewInstanceRequestsTest, NewRecoveryTest, NewConflictsTest, NewKeyboardTest}) {
        std::unique_ptr<QObject> t(make());
        failed += QTest::qExec(t.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
