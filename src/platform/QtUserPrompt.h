#pragma once
// The user prompts on screen: QMessageBox, QInputDialog and Qt's own file dialogs.
#include "platform/MessageBoxes.h"
#include "platform/UserPrompt.h"

#include <QPointer>
#include <QWidget>

namespace quorix {

class QtUserPrompt : public UserPrompt {
public:
    // Boxes and dialogs are centred over `parent` when it is visible.
    void SetParentWindow(QWidget* parent) { FParent = parent; }

    void Beep() override;
    BoxAnswer MessageBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
    void PrepareMessageBox(BoxKind kind, const QString& text, BoxButtons buttons) override;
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
};

// "QuorixWﾃﾞｰﾀ|*.dat" as Qt writes a name filter: "QuorixWﾃﾞｰﾀ (*.dat)". Several pairs
// separated by "|" give several filters.
QStringList QtNameFilters(const QString& filter);

} // namespace quorix
