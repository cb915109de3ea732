#include "forms/InstanceRequests.h"

#include "forms/Quorix.h"
#include "forms/QuorixSplash.h"

#include <QApplication>

#include <filesystem>
#include <system_error>

namespace quorix {

bool SameDataFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    return std::filesystem::absolute(a, ec).lexically_normal() ==
           std::filesystem::absolute(b, ec).lexically_normal();
}

TInstanceRequests::TInstanceRequests(QObject* parent) : QObject(parent) {
    FRetry.setSingleShot(true);
    FRetry.setInterval(200);
    connect(&FRetry, &QTimer::timeout, this, [this] { Drain(); });
}

void TInstanceRequests::SetForm(TQuorixForm* form) {
    FForm = form;
    if (FForm)
        Drain();
}

void TInstanceRequests::Take(const InstanceRequest& request) {
    FQueue.push_back(request);
    Drain();
}

bool TInstanceRequests::Busy() const {
    return QApplication::activeModalWidget() || FForm->PickPaused() || QuorixWinSplash;
}

void TInstanceRequests::Drain() {
    if (!FForm || FRunning)
        return;
    while (!FQueue.empty()) {
        const InstanceRequest r = FQueue.front();
        const QString token = QString::fromStdString(r.ActivationToken);
        if (r.DataFile && !SameDataFile(*r.DataFile, FForm->DataFileName)) {
            if (Busy()) {
                // Shown meanwhile, so that the user sees what holds the switch up.
                FForm->BringForward(token);
                FQueue.front().ActivationToken.clear();
                FRetry.start();
                return;
            }
            FQueue.pop_front();
            FRunning = true;
            FForm->BringForward(token);
            FForm->OpenRequestedFile(*r.DataFile);
            FForm->BringForward();
            FRunning = false;
            continue;
        }
        FQueue.pop_front();
        if (r.Action == InstanceAction::Toggle)
            FForm->ToggleForward(token);
        else
            FForm->BringForward(token);
    }
}

} // namespace quorix
