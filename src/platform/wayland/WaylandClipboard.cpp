#include "platform/wayland/WaylandClipboard.h"

#include "platform/wayland/DataControlClient.h"

#include <QMetaObject>

namespace quorix {

std::unique_ptr<WaylandClipboard> WaylandClipboard::Connect(const char* display, std::string& why) {
    auto client = wl::DataControlClient::Connect(display, why);
    if (!client)
        return nullptr;
    return std::unique_ptr<WaylandClipboard>(new WaylandClipboard(std::move(client)));
}

WaylandClipboard::WaylandClipboard(std::unique_ptr<wl::DataControlClient> client)
    : FClient(std::move(client)) {
    FClient->Start([this](wl::SelectionText text) {
        // FContext lives as long as this object; the client's thread has ended before either
        // goes, so nothing arrives at a destroyed clipboard.
        QMetaObject::invokeMethod(
            &FContext, [this, text = std::move(text)] { Arrived(text); }, Qt::QueuedConnection);
    });
}

WaylandClipboard::~WaylandClipboard() {
    FClient.reset(); // ends the client's thread first
}

const char* WaylandClipboard::ProtocolName() const {
    return FClient->ProtocolName();
}

void WaylandClipboard::Arrived(const wl::SelectionText& text) {
    // A selection that came before the latest own copy was replaced by that copy.
    if (text.Generation < FOwnSets)
        return;
    switch (text.What) {
    case wl::SelectionText::Kind::Text:
        FWhat = ClipReading::Result::Text;
        FText = QString::fromUtf8(text.Utf8);
        break;
    case wl::SelectionText::Kind::Secret:
        FWhat = ClipReading::Result::Secret;
        FText.clear();
        break;
    case wl::SelectionText::Kind::NoAnswer:
        FWhat = ClipReading::Result::NoAnswer;
        FText.clear();
        break;
    case wl::SelectionText::Kind::NoText:
        FWhat = ClipReading::Result::NoText;
        FText.clear();
        break;
    }
    FChanged = true;
    ReportChange();
}

bool WaylandClipboard::HasText() const {
    return FWhat == ClipReading::Result::Text && !FText.isEmpty();
}

QString WaylandClipboard::Text() const {
    return FWhat == ClipReading::Result::Text ? FText : QString();
}

void WaylandClipboard::SetText(const QString& text) {
    // What was there before is gone from now on, also for a reader that has not run yet.
    FOwnSets = FClient->SetSelection(text.toStdString());
    FWhat = ClipReading::Result::NoText;
    FText.clear();
    FChanged = false;
}

ClipReading WaylandClipboard::ReadText(std::size_t limit) {
    FChanged = false;
    ClipReading r;
    r.What = FWhat;
    if (FWhat != ClipReading::Result::Text)
        return r;
    r.Text = ClipTextBytes(FText, limit);
    if (r.Text.empty())
        r.What = ClipReading::Result::NoText;
    return r;
}

} // namespace quorix
