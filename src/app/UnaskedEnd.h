#pragma once
// The ends of the program that nobody can answer: SIGTERM (logout, shutdown, `kill`), SIGHUP
// (a closed terminal), SIGINT (Ctrl+C), the session manager's request to keep the work and
// its order to end (a quit event: the program itself never quits that way), and a lost
// connection to the display (the X server or the Wayland compositor went away, after
// which Qt ends the process). Each brings the work to disk through `Keep` without a question
// and, but for the session's request, ends the program with status 0.
//
// Signals reach the user-interface thread through a pipe that the handler writes one byte
// to (nothing else runs in the handler). A lost display is seen in Qt's message on it, which
// Qt gives before it ends the process.
#include <QObject>

#include <functional>
#include <string>

class QGuiApplication;
class QSocketNotifier;

namespace quorix {

class UnaskedEnd : public QObject {
public:
    // Brings the work to disk; `ending` false when the program goes on running (the session
    // manager asked). Returns true when the program may go back to its event loop and end
    // from there (no dialog open, no long work under way); else it ends at once.
    using Keep = std::function<bool(bool ending)>;

    explicit UnaskedEnd(Keep keep);
    ~UnaskedEnd() override;
    UnaskedEnd(const UnaskedEnd&) = delete;
    UnaskedEnd& operator=(const UnaskedEnd&) = delete;

    // Takes SIGTERM, SIGHUP and SIGINT, the session manager's requests of `app` and the lost
    // display. False (with `why`) when the signals cannot be taken.
    bool Install(QGuiApplication& app, std::string& why);

    // True for Qt's message that the display connection is lost.
    static bool DisplayLostMessage(const QString& message);

    // The display is lost: the work is kept for the end (once).
    void KeepForEnd();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SignalArrived();
    // Keeps the work for the end and ends the program (from the event loop when it may).
    void EndFromLoop(const char* why);

    Keep FKeep;
    QSocketNotifier* FNotifier = nullptr;
    bool FEnding = false;
};

} // namespace quorix
