#pragma once
// The clipboard of a Wayland session through the compositor's data-control protocol: every
// copy is seen whatever window has the focus, and the program's own copies stay on the
// clipboard after its window loses the focus. The text of each selection is read on the
// data-control client's thread and handed to the window thread, where ReadText gives it.
#include "platform/Clipboard.h"

#include <QObject>

#include <memory>
#include <string>

namespace quorix {

namespace wl {
class DataControlClient;
struct SelectionText;
} // namespace wl

class WaylandClipboard : public ClipboardPort {
public:
    // Connects to the session's compositor (`display` null: WAYLAND_DISPLAY). Null when it
    // offers no data-control protocol or cannot be reached; `why` says which.
    static std::unique_ptr<WaylandClipboard> Connect(const char* display, std::string& why);
    ~WaylandClipboard() override;
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // "ext_data_control_v1" or "zwlr_data_control_v1".
    const char* ProtocolName() const;

    bool HasText() const override;
    QString Text() const override;
    void SetText(const QString& text) override;
    bool ChangedSinceRead() const override { return FChanged; }
    ClipReading ReadText(std::size_t limit) override;
    bool SignalsChanges() const override { return true; }
    void TakeAsRead() override { FChanged = false; }

private:
    explicit WaylandClipboard(std::unique_ptr<wl::DataControlClient> client);
    void Arrived(const wl::SelectionText& text);

    std::unique_ptr<wl::DataControlClient> FClient;
    QObject FContext; // deliveries from the client's thread run on the window thread
    ClipReading::Result FWhat = ClipReading::Result::NoText;
    QString FText;
    bool FChanged = false;
    unsigned long long FOwnSets = 0; // own selections asked for
};

} // namespace quorix
