#pragma once
// The clipboard for tests: a text the test sets, optionally marked secret, counted reads,
// and a switch for a platform that cannot report changes.
#include "platform/Clipboard.h"

namespace quorix {

class MemoryClipboard : public ClipboardPort {
public:
    bool HasText() const override { return FHasText; }
    QString Text() const override { return FText; }
    // What the program (or a test in its place) copies: a change of contents.
    void SetText(const QString& text) override {
        FText = text;
        FHasText = true;
        FSecret = false;
        FEmpty = false;
        FChanged = true;
        ++FSetCount;
    }
    bool ChangedSinceRead() const override { return FChanged || !FReports; }
    ClipReading ReadText(std::size_t limit) override;
    // Only a clipboard that signals its changes spares its reader the polling.
    bool SignalsChanges() const override { return FReports && FSignals; }
    void TakeAsRead() override { FChanged = false; }

    // Another program copies `text`; with `secret` it is marked as a password manager does.
    // With SetSignalsChanges(true) the change is reported at once, as a desktop does.
    void Copy(const QString& text, bool secret = false) {
        FText = text;
        FHasText = true;
        FSecret = secret;
        FEmpty = false;
        FChanged = true;
        if (FSignals)
            ReportChange();
    }
    // Another program takes the clipboard without offering text.
    void CopyNonText() {
        FText.clear();
        FHasText = false;
        FEmpty = false;
        FSecret = false;
        FChanged = true;
    }
    // The clipboard is left with nothing on it (its owner gave it up), as a bridge between
    // the Wayland and X clipboards leaves it for a moment while it takes a copy over.
    void CopyNothing() {
        FText.clear();
        FHasText = false;
        FSecret = false;
        FEmpty = true;
        FChanged = true;
        if (FSignals)
            ReportChange();
    }
    void SetReportsChanges(bool reports) { FReports = reports; }
    void SetSignalsChanges(bool on) { FSignals = on; }

    int SetCount() const { return FSetCount; }
    // Readings that fetched the text (a secret's text is never fetched).
    int TextReads() const { return FTextReads; }
    int Readings() const { return FReadings; }

private:
    QString FText;
    bool FHasText = false;
    bool FSecret = false;
    bool FEmpty = false;
    bool FChanged = false;
    bool FReports = true;
    bool FSignals = false;
    int FSetCount = 0;
    int FTextReads = 0;
    int FReadings = 0;
};

} // namespace quorix
