#pragma once
// The clipboard as the forms see it: plain text only. QtClipboard is the system clipboard
// (the CLIPBOARD selection); MemoryClipboard is the test form.
#include <QString>

namespace quorix {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual bool HasText() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};

class QtClipboard : public ClipboardPort {
public:
    bool HasText() const override;
    QString Text() const override;
    void SetText(const QString& text) override;
};

class MemoryClipboard : public ClipboardPort {
public:
    bool HasText() const override { return FHasText; }
    QString Text() const override { return FText; }
    void SetText(const QString& text) override {
        FText = text;
        FHasText = true;
        ++FSetCount;
    }
    int SetCount() const { return FSetCount; }

private:
    QString FText;
    bool FHasText = false;
    int FSetCount = 0;
};

} // namespace quorix
