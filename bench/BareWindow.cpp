// A bare Qt Widgets program, the baseline for the program's own start-up and idle figures:
// one window with a label, shown at once. With QUORIX_TRACE_STARTUP set it prints its first
// paint as the program does: "bare shown MS cpu THREAD PROCESS".
#include "app/FirstPaintTrace.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("bare Qt window"), &window));
    window.resize(480, 320);
    FirstPaintTrace trace("bare");
    if (std::getenv("QUORIX_TRACE_STARTUP"))
        window.installEventFilter(&trace);
    window.show();
    return app.exec();
}
