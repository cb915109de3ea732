#pragma once
// The main window's shortcuts: each key and the command of the window it runs.
#include <QKeySequence>

#include <vector>

namespace quorix {

struct WindowKey {
    QKeySequence Key;
    const char* Command; // the handler's name
};

const std::vector<WindowKey>& WindowKeys();

} // namespace quorix
