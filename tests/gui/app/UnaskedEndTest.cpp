// The ends nobody can answer: SIGTERM, SIGHUP and SIGINT keep the work once and end the event
// loop with status 0; Qt's messages of a lost display are told apart from others.
#include "app/UnaskedEnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <csignal>

using quorix::UnaskedEnd;

class UnaskedEndTest : public QObject {
    Q_OBJECT
private slots:
    void displayLostMessages() {
        const struct {
            const char* Text;
            bool Lost;
        } cases[] = {
            {"The X11 connection broke (error 1). Did the X11 server die?", true},
            {"The X11 connection broke: I/O error (code 1)", true},
            {"The Wayland connection broke. Did the Wayland compositor die?", true},
            {"The Wayland connection experienced a fatal error: Protocol error", true},
            {"QXcbConnection: XCB error: 3 (BadWindow)", false},
            {"qt.qpa.wayland: Wayland does not support QWindow::requestActivate()", false},
            {"", false},
        };
        for (const auto& c : cases)
            QCOMPARE(UnaskedEnd::DisplayLostMessage(QString::fromUtf8(c.Text)), c.Lost);
    }

    // Each signal: the work is kept once (a second signal meanwhile changes nothing), for
    // the end, and the event loop ends with 0.
    void signalsKeepTheWorkAndEndTheLoop() {
        for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
            int kept = 0;
            bool ending = false;
            UnaskedEnd end([&](bool e) {
                ++kept;
                ending = e;
                return true;
            });
            std::string why;
            QVERIFY2(end.Install(*qApp, why), why.c_str());
            QTimer::singleShot(0, [sig] {
                std::raise(sig);
                std::raise(sig);
            });
            QCOMPARE(QApplication::exec(), 0);
            QCOMPARE(kept, 1);
            QVERIFY(ending);
        }
    }

    // The session manager's order to end (a quit event): the work is kept, the loop ends
    // with 0, and no window is asked to close (the close question would wait for an answer).
    void theSessionsEndKeepsTheWorkWithoutClosing() {
        int kept = 0;
        UnaskedEnd end([&](bool) {
            ++kept;
            return true;
        });
        std::string why;
        QVERIFY(end.Install(*qApp, why));
        struct Refusing : QWidget {
            int Asked = 0;
            void closeEvent(QCloseEvent* e) override {
                ++Asked;
                e->ignore();
            }
        } window;
        window.show();
        QTimer::singleShot(0, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(kept, 1);
        QCOMPARE(window.Asked, 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UnaskedEndTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "UnaskedEndTest.moc"
