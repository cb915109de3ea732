#pragma once
// The main window's shortcuts: each key and the command of the window it runs.
#include <QKeySequence>

#include <vector>

namespace quorix {

class TQuorixForm;

struct WindowKey {
    QKeySequence Key;
    void (TQuorixForm::*Command)();
};

const std::vector<WindowKey>& WindowKeys();

} // namespace quorix
