#include "forms/FormDialog.h"

#include <QKeyEvent>

namespace quorix {

TFormDialog::TFormDialog(QWidget* parent, const QString& objectName, const QString& title,
                         Qt::WindowFlags extraFlags)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | extraFlags) {
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
}

bool TFormDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            focusNextPrevChild(key == Qt::Key_Down);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quorix
