#pragma once
// Long work (a clipboard pass, a log pick, a conversion, a bulk registration) lets paint and
// timer events run while it goes on, and other events come with them: a command from the
// tray's menu, a window manager's close. Commands that would close, switch or clear the data
// the work uses must not run inside it: they wait with AfterLongWork until every LongWork
// object is gone and the event loop runs again.
#include <QObject>

#include <functional>

namespace quorix {

class LongWork {
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // True while some LongWork object lives.
    static bool Running();
    // Runs `command` from the event loop once no long work runs (soon when none does);
    // dropped when `context` is gone by then.
    static void AfterLongWork(QObject* context, std::function<void()> command);
};

} // namespace quorix
