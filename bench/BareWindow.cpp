// A bare Qt Widgets program, the baseline for the program's own start-up and idle figures:
// one window with a label, shown at once. With QUORIX_TRACE_STARTUP set it prints its first
// paint as the program does: "bare shown MS cpu THREAD PROCESS".
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

long long CpuMs(int who) {
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000LL +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            std::fprintf(stderr, "bare shown %lld cpu %lld %lld\n", static_cast<long long>(ms),
                         CpuMs(RUSAGE_THREAD), CpuMs(RUSAGE_SELF));
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("bare Qt window"), &window));
    window.resize(480, 320);
    FirstPaint trace;
    if (std::getenv("QUORIX_TRACE_STARTUP"))
        window.installEventFilter(&trace);
    window.show();
    return app.exec();
}
