#include "platform/ScriptedPrompt.h"

#include <QDialog>
#include <QStringList>

namespace quorix {

QStringList ScriptedPrompt::BoxTexts() const {
    QStringList out;
    for (const auto& e : FEvents)
        if (e.What == PromptEvent::Type::Box)
            out << e.Text;
    return out;
}

QStringList ScriptedPrompt::NoticeTexts() const {
    QStringList out;
    for (const auto& e : FEvents)
        if (e.What == PromptEvent::Type::Notice)
            out << e.Text;
    return out;
}

void ScriptedPrompt::Notice(BoxKind kind, const QString& summary, const QString& text) {
    PromptEvent e;
    e.What = PromptEvent::Type::Notice;
    e.Kind = kind;
    e.Text = text;
    e.Caption = summary;
    FEvents.push_back(e);
}

int ScriptedPrompt::BeepCount() const {
    int n = 0;
    for (const auto& e : FEvents)
        n += e.What == PromptEvent::Type::Beep;
    return n;
}

void ScriptedPrompt::PrepareMessageBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    PromptEvent e;
    e.What = PromptEvent::Type::Box;
    e.Kind = kind;
    e.Buttons = buttons;
    e.Text = text;
    FPrepared.push_back(e);
}

void ScriptedPrompt::Clear() {
    FEvents.clear();
    FPrepared.clear();
    FBoxAnswers.clear();
    FInputAnswers.clear();
    FFileAnswers.clear();
    FModalAnswers.clear();
    FUnexpected = 0;
}

void ScriptedPrompt::Beep() {
    PromptEvent e;
    e.What = PromptEvent::Type::Beep;
    FEvents.push_back(e);
}

BoxAnswer ScriptedPrompt::MessageBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    PromptEvent e;
    e.What = PromptEvent::Type::Box;
    e.Kind = kind;
    e.Buttons = buttons;
    e.Text = text;
    e.Caption = BoxCaption(kind);
    FEvents.push_back(e);
    if (buttons == BoxButtons::Ok)
        return BoxAnswer::Ok;
    if (!FBoxAnswers.empty()) {
        const BoxAnswer a = FBoxAnswers.front();
        FBoxAnswers.pop_front();
        return a;
    }
    ++FUnexpected;
    return buttons == BoxButtons::OkCancel || buttons == BoxButtons::YesNoCancel ? BoxAnswer::Cancel
                                                                                 : BoxAnswer::No;
}

std::optional<QString> ScriptedPrompt::InputBox(const QString& caption, const QString& prompt,
                                                const QString& initial) {
    PromptEvent e;
    e.What = PromptEvent::Type::Input;
    e.Caption = caption;
    e.Text = prompt;
    e.Dialog.FileName = initial;
    FEvents.push_back(e);
    if (FInputAnswers.empty()) {
        ++FUnexpected;
        return std::nullopt;
    }
    const TextAnswer a = FInputAnswers.front();
    FInputAnswers.pop_front();
    if (!a.Given)
        return std::nullopt;
    return a.Text;
}

std::optional<QString> ScriptedPrompt::NextFile(PromptEvent::Type type,
                                                const FileDialogOptions& options) {
    PromptEvent e;
    e.What = type;
    e.Dialog = options;
    FEvents.push_back(e);
    if (FFileAnswers.empty()) {
        ++FUnexpected;
        return std::nullopt;
    }
    const TextAnswer a = FFileAnswers.front();
    FFileAnswers.pop_front();
    if (!a.Given)
        return std::nullopt;
    return a.Text;
}

std::optional<QString> ScriptedPrompt::OpenFileName(const FileDialogOptions& options) {
    return NextFile(PromptEvent::Type::OpenDialog, options);
}

std::optional<QString> ScriptedPrompt::SaveFileName(const FileDialogOptions& options) {
    return NextFile(PromptEvent::Type::SaveDialog, options);
}

bool ScriptedPrompt::ShowModal(QDialog& dialog) {
    PromptEvent e;
    e.What = PromptEvent::Type::Modal;
    e.Caption = dialog.windowTitle();
    e.Name = dialog.objectName();
    FEvents.push_back(e);
    if (FModalAnswers.empty()) {
        ++FUnexpected;
        return false;
    }
    ModalAnswer a = std::move(FModalAnswers.front());
    FModalAnswers.pop_front();
    if (a.Act)
        a.Act(dialog);
    return a.Ok;
}

} // namespace quorix
