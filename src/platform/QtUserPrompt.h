#pragma once
// The user prompts on screen: QMessageBox, QInputDialog and Qt's own file dialogs.
#include "platform/MessageBoxes.h"
#include "platform/UserPrompt.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace quorix {

class HeldNotices;

class QtUserPrompt : public UserPrompt {
public:
    QtUserPrompt();
    ~QtUserPrompt() override;
    QtUserPrompt(const QtUserPrompt&) = delete;
    QtUserPrompt& operator=(const QtUserPrompt&) = delete;

    // Boxes and dialogs are centred over `parent` when it is visible.
    void SetParentWindow(QWidget* parent) { FParent = parent; }

    void Beep() override;
    BoxAnswer MessageBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
    void PrepareMessageBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
    // A desktop notification; where there is none, a box of its own, held while the window
    // is out of sight (in the tray, minimised, not shown yet) and shown with the window: alone
    // on the desktop it would stand for the program's window.
    void Notice(BoxKind kind, const QString& summary, const QString& text) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& initial) override;
    std::optional<QString> OpenFileName(const FileDialogOptions& options) override;
    std::optional<QString> SaveFileName(const FileDialogOptions& options) override;
    bool ShowModal(QDialog& dialog) override;

private:
    QWidget* DialogParent() const;
    std::optional<QString> RunFileDialog(const FileDialogOptions& options, bool save);

    QPointer<QWidget> FParent;
    SpareBox FSpare;
    std::unique_ptr<HeldNotices> FHeld;
};

// "QuorixWﾃﾞｰﾀ|*.dat" as Qt writes a name filter: "QuorixWﾃﾞｰﾀ (*.dat)". Several pairs
// separated by "|" give several filters.
QStringList QtNameFilters(const QString& filter);

} // namespace quorix
