#pragma once
// The clipboard watch's switch and clock. Where the clipboard reports every change, the pass
// runs on the report itself and nothing ticks while nothing is copied; a start after a pause
// looks once, after the interval, at a change that came meanwhile. Where it cannot report,
// the watch polls every interval. It answers as the timer it stands for did: start, stop,
// isActive, interval.
#include <QObject>
#include <QTimer>

#include <functional>

namespace quorix {

class ClipboardPort;

class PickWatch : public QObject {
public:
    PickWatch(ClipboardPort& clipboard, std::function<void()> pass, QObject* parent);

    void start();
    void stop();
    // The watch is on (it may have nothing to wait for on its clock).
    bool isActive() const { return FOn; }
    int interval() const { return FClock.interval(); }
    void setInterval(int ms) { FClock.setInterval(ms); }
    // Whether the clock runs now: only to poll, or for the one look after a start.
    bool Ticking() const { return FClock.isActive(); }

private:
    ClipboardPort& FClipboard;
    std::function<void()> FPass;
    QTimer FClock;
    bool FOn = false;
};

} // namespace quorix
