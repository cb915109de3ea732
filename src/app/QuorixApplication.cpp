#include "app/QuorixApplication.h"

#include "platform/UserPrompt.h"

#include <QMessageBox>

#include <exception>

namespace quorix {

TQuorixApplication::TQuorixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQuorixApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleException(e.what());
    } catch (...) {
        HandleException("");
    }
    return true;
}

void TQuorixApplication::HandleException(const char* what) {
    const QString text = QString::fromUtf8(what);
    if (FPrompt)
        FPrompt->MessageBox(BoxKind::Error, text, BoxButtons::Ok);
    else
        QMessageBox::critical(nullptr, BoxCaption(BoxKind::Error), text);
}

} // namespace quorix
