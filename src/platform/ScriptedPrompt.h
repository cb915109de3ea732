#pragma once
// The user prompts for tests: every answer is queued beforehand, every prompt is recorded
// with its exact text. A box with only OK answers OK and takes no queued answer. A prompt
// without a queued answer is recorded as unexpected and gets the most cautious answer
// (Cancel or No; a cancelled dialog).
#include "platform/UserPrompt.h"

#include <deque>
#include <vector>

namespace quorix {

struct PromptEvent {
    enum class Type { Beep, Box, Input, OpenDialog, SaveDialog, Modal, Notice };
    Type What = Type::Beep;
    BoxKind Kind = BoxKind::Plain; // boxes
    BoxButtons Buttons = BoxButtons::Ok;
    QString Text;             // box text, input prompt
    QString Caption;          // box caption, input caption, dialog caption
    QString Name;             // a modal dialog's object name
    FileDialogOptions Dialog; // file dialogs
};

class ScriptedPrompt : public UserPrompt {
public:
    void AnswerBox(BoxAnswer answer) { FBoxAnswers.push_back(answer); }
    void AnswerInput(std::optional<QString> text) {
        FInputAnswers.push_back({text.has_value(), text.value_or(QString())});
    }
    // Answers of the open and save dialogs, in the order they are opened.
    void AnswerFile(std::optional<QString> name) {
        FFileAnswers.push_back({name.has_value(), name.value_or(QString())});
    }

    // The next modal dialog: `act` may change its fields as a user would (it gets the dialog
    // as shown); `ok` is the button that closes it. With no queued answer a dialog is
    // cancelled untouched.
    void AnswerModal(bool ok, std::function<void(QDialog&)> act = {}) {
        FModalAnswers.push_back({ok, std::move(act)});
    }

    const std::vector<PromptEvent>& Events() const { return FEvents; }
    // The texts of the boxes shown, in order.
    QStringList BoxTexts() const;
    // The texts of the notices given (which hold nothing up), in order.
    QStringList NoticeTexts() const;
    int BeepCount() const;
    // The boxes made ready ahead of need, in order (kind, text and buttons; not prompts).
    const std::vector<PromptEvent>& Prepared() const { return FPrepared; }
    // Prompts that found no queued answer, and answers left unused.
    int Unexpected() const { return FUnexpected; }
    bool AllAnswersUsed() const {
        return FBoxAnswers.empty() && FInputAnswers.empty() && FFileAnswers.empty() &&
               FModalAnswers.empty();
    }
    void Clear();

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
    std::optional<QString> NextFile(PromptEvent::Type type, const FileDialogOptions& options);

    std::deque<BoxAnswer> FBoxAnswers;
    struct TextAnswer {
        bool Given;
        QString Text;
    };
    std::deque<TextAnswer> FInputAnswers;
    std::deque<TextAnswer> FFileAnswers;
    struct ModalAnswer {
        bool Ok;
        std::function<void(QDialog&)> Act;
    };
    std::deque<ModalAnswer> FModalAnswers;
    std::vector<PromptEvent> FEvents;
    std::vector<PromptEvent> FPrepared;
    int FUnexpected = 0;
};

} // namespace quorix
