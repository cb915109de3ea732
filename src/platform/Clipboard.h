#pragma once
// The clipboard as the forms see it: plain text only. QtClipboard is the system clipboard
// (the CLIPBOARD selection); MemoryClipboard (MemoryClipboard.h) is the test form.
#include "core/text/Bytes.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>

namespace quorix {

// What one reading of the clipboard gave.
struct ClipReading {
    enum class Result {
        NoText, // something that is no text is on it (an image, say)
        // Nothing at all: its owner gave it up, or a bridge between the Wayland and the X
        // clipboard is taking it over (KWin's Xwayland does so as the focus moves). Neither
        // a copy nor the end of the last one.
        Empty,
        Secret,   // marked secret by a password manager: its text was not read
        NoAnswer, // the owner did not answer within the bound
        Text,
    };
    Result What = Result::NoText;
    Bytes Text; // CP932, at most the limit asked for; empty unless What is Text
};

// The MIME type with which password managers mark what they copy, and the value that makes
// it a secret.
inline constexpr const char* kPasswordHintType = "x-kde-passwordManagerHint";
inline constexpr const char* kPasswordHintSecret = "secret";

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual bool HasText() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // True when the clipboard may hold what was not read yet: the platform reported a change
    // since the last ReadText, or it cannot report changes at all.
    virtual bool ChangedSinceRead() const = 0;
    // Reads the text as CP932 (characters CP932 cannot hold become "?"), at most `limit`
    // bytes of it, and counts as the read that ChangedSinceRead goes by. Content marked
    // secret is passed over before its text is read.
    virtual ClipReading ReadText(std::size_t limit) = 0;
    // True when every change is passed to the SetOnChange callback, so that a reader need
    // not poll.
    virtual bool SignalsChanges() const = 0;
    // Counts what is on the clipboard now as read without reading it (a copy made while the
    // watch was paused). A clipboard that cannot report changes has nothing to count.
    virtual void TakeAsRead() = 0;

    // Runs `onChange` on the window thread as soon as the clipboard changed, outside any
    // handler of the platform's, so that it may read the clipboard at once; null stops it.
    // A clipboard that cannot report changes never calls it: its reader polls instead.
    virtual void SetOnChange(std::function<void()> onChange) { FOnChange = std::move(onChange); }

protected:
    void ReportChange() const {
        if (FOnChange)
            FOnChange();
    }

private:
    std::function<void()> FOnChange;
};

// The first `limit` bytes of `text` as CP932, converting no more of it than they need.
Bytes ClipTextBytes(const QString& text, std::size_t limit);

// The system clipboard. On X11 (and Wayland) the platform reports every change of owner;
// elsewhere every reading counts as changed. A reading waits at most once for an owner that
// does not answer (the platform's bound, 5 s on X11): after a request that took that long
// nothing more is asked of the same contents.
class QtClipboard : public ClipboardPort {
public:
    QtClipboard();
    ~QtClipboard() override;
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;

    bool HasText() const override;
    QString Text() const override;
    void SetText(const QString& text) override;
    bool ChangedSinceRead() const override { return FChanged || !FReports; }
    ClipReading ReadText(std::size_t limit) override;
    bool SignalsChanges() const override { return FReports; }
    void TakeAsRead() override { FChanged = false; }

    // A request that takes this long is taken as unanswered (the platform gives up at 5 s).
    static constexpr int kNoAnswerMs = 4000;

private:
    bool FReports = false;
    bool FChanged = true;
    QMetaObject::Connection FConnection;
    QObject FReportContext; // queued reports end with the clipboard
};

} // namespace quorix
