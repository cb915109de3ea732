#pragma once
// Requests of later starts of the program, carried out by the main window: to the front,
// toggled, or switched to another data file through the window's own switch (the save
// question first). A switch waits while the window is busy (a dialog or message box is
// open, a pass or a load is running), so that nothing runs inside other work; requests
// that come before the window exists wait for it.
#include "core/settings/InstanceRequest.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <string>

namespace quorix {

class TQuorixForm;

class TInstanceRequests : public QObject {
public:
    explicit TInstanceRequests(QObject* parent = nullptr);
    // The window that carries the requests out (none: they wait).
    void SetForm(TQuorixForm* form);
    void Take(const InstanceRequest& request);

private:
    void Drain();
    bool Busy() const;

    TQuorixForm* FForm = nullptr;
    std::deque<InstanceRequest> FQueue;
    QTimer FRetry;
    bool FRunning = false;
};

// The two names lead to the same file (links and relative names resolved).
bool SameDataFile(const std::string& a, const std::string& b);

} // namespace quorix
