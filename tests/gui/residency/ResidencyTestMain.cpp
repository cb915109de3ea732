// Runs every test class of the residency; the result is non-zero when any case failed.
#include "app/QuorixApplication.h"
#include "components/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

QObject* NewTaskTrayTest();
QObject* NewResidencyTest();
QObject* NewHotKeyOptionTest();
QObject* NewPortalHotKeyTest();
QObject* NewLoginStartPortalTest();
QObject* NewHelpAboutTest();
QObject* NewHighDensityTest();
QObject* NewWindowPlaceTest();
QObject* NewQtTranslationsTest();
QObject* NewPickNoticeTest();
QObject* NewOneCopyTest();
QObject* NewPreparedBoxTest();

int main(int argc, char** argv) {
    quorix::TQuorixApplication app(argc, argv);
    // Recovery files of the tests' data go to a folder of their own, not the user's.
    QTemporaryDir state;
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    // So is the start-at-login entry the options dialog reads and writes.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    quorix::InstallFontSubstitutes();
    int failed = 0;
    for (auto* make :
         {NewTaskTrayTest, NewResidencyTest, NewHotKeyOptionTest, NewPortalHotKeyTest,
          NewLoginStartPortalTest, NewHelpAboutTest, NewHighDensityTest, NewWindowPlaceTest,
          NewQtTranslationsTest, NewPickNoticeTest, NewOneCopyTest, NewPreparedBoxTest}) {
        std::unique_ptr<QObject> t(make());
        failed += QTest::qExec(t.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
