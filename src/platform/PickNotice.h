#pragma once
// A desktop notification for a pick the user may not see: where the window could not come
// to the front (a Wayland compositor does not let a program raise itself on a clipboard
// event), the pick is also told through the desktop's notification server. Each notice
// replaces the one before. Activating it brings the window forward with the activation
// token the server handed over (empty when it gave none).
#include <QString>

#include <functional>
#include <memory>

namespace quorix {

class PickNoticePort {
public:
    virtual ~PickNoticePort() = default;
    // Shows the notice, in place of the one shown before.
    virtual void Show(const QString& summary, const QString& body) = 0;
    // Called when the user activates the notice shown last.
    std::function<void(const QString& activationToken)> OnActivated;
};

// The notification server on the session bus in a Wayland session; nothing (no notices)
// elsewhere, where the window comes to the front itself.
std::unique_ptr<PickNoticePort> MakePickNotice();

} // namespace quorix
