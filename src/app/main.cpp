// QuorixW: the program's entry.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quorix for Windows");
    QMainWindow window;
    window.setWindowTitle("QuorixWin");
    window.resize(391 - 8, 564 - 27);
    window.show();
    return QApplication::exec();
}
