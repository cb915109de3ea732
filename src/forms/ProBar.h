#pragma once
// The progress dialog: a small always-on-top window with the bar `ProcessBar`. It has no
// behaviour of its own: its users set the bar, show it, move the bar as they work and hide
// it when done.
#include <QWidget>

class QProgressBar;

namespace quorix {

class TProcessBarForm : public QWidget {
    Q_OBJECT
public:
    explicit TProcessBarForm(QWidget* parent = nullptr);

    QProgressBar* ProcessBar = nullptr;
};

} // namespace quorix
