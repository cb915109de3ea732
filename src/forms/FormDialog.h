#pragma once
// A modal dialog of the program's own: a title bar with the system menu and the close box,
// and Up and Down moving the focus to the previous and next control, as Shift+Tab and Tab
// do. A dialog installs itself as the event filter of each control that takes part.
#include <QDialog>

namespace quorix {

class TFormDialog : public QDialog {
    Q_OBJECT
public:
    TFormDialog(QWidget* parent, const QString& objectName, const QString& title,
                Qt::WindowFlags extraFlags = {});

protected:
    // FormKeyDown: the dialog sees every key of its controls first.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quorix
