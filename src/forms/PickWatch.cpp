#include "forms/PickWatch.h"

#include "platform/Clipboard.h"

#include <QPointer>

namespace quorix {

PickWatch::PickWatch(ClipboardPort& clipboard, std::function<void()> pass, QObject* parent)
    : QObject(parent), FClipboard(clipboard), FPass(std::move(pass)) {
    connect(&FClock, &QTimer::timeout, this, [this] {
        if (FClipboard.SignalsChanges())
            FClock.stop(); // the reports take over from here
        FPass();
    });
    // The pass runs on the report, outside the platform's handler. The clipboard may
    // outlive the watch.
    FClipboard.SetOnChange([watch = QPointer<PickWatch>(this)] {
        if (watch && watch->FOn)
            watch->FPass();
    });
}

void PickWatch::start() {
    FOn = true;
    if (!FClipboard.SignalsChanges())
        FClock.start();
    else if (FClipboard.ChangedSinceRead())
        FClock.start(); // a change that came while the watch was off: one look
}

void PickWatch::stop() {
    FOn = false;
    FClock.stop();
}

} // namespace quorix
