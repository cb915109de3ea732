#include "forms/LongWork.h"

#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace quorix {
namespace {

int gRunning = 0;

struct Waiting {
    QPointer<QObject> Context;
    std::function<void()> Command;
};
std::vector<Waiting> gWaiting;

void RunFromEventLoop(QObject* context, std::function<void()> command) {
    QTimer::singleShot(0, context, std::move(command));
}

} // namespace

LongWork::LongWork() {
    ++gRunning;
}

LongWork::~LongWork() {
    if (--gRunning > 0)
        return;
    // Not from here: the work's own handler runs on until it returns to the event loop.
    std::vector<Waiting> waiting;
    waiting.swap(gWaiting);
    for (Waiting& w : waiting)
        if (w.Context)
            RunFromEventLoop(w.Context, std::move(w.Command));
}

bool LongWork::Running() {
    return gRunning > 0;
}

void LongWork::AfterLongWork(QObject* context, std::function<void()> command) {
    if (gRunning > 0)
        gWaiting.push_back({context, std::move(command)});
    else
        RunFromEventLoop(context, std::move(command));
}

} // namespace quorix
