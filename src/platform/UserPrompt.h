#pragma once
// The one way the forms reach the user: message boxes, the warning beep, the one-line input
// box and the file dialogs. The program uses QtUserPrompt; tests use ScriptedPrompt, whose
// answers are set beforehand and which records every text shown.
#include <QString>

#include <functional>

#include <optional>

class QDialog;

namespace quorix {

// The four kinds of message box, plus the plain notice titled with the application title.
enum class BoxKind { Warning, Error, Information, Confirmation, Plain };
// YesNoCancel: "はい(&Y)" (the default), "いいえ(&N)" and "ｷｬﾝｾﾙ" (Esc).
// YesNoDefaultNo: "はい(&Y)" and "いいえ(&N)", the latter the default and answered by Esc.
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
// Closed: the box went away without a button (Esc or the window's close box).
enum class BoxAnswer { Ok, Cancel, Yes, No, Closed };

// An open or save dialog as the forms prepare it. Filter is "description|patterns"
// ("QuorixWﾃﾞｰﾀ|*.dat"); DefaultExt carries its dot (".dat").
struct FileDialogOptions {
    QString Title;
    QString FileName;
    QString DefaultExt;
    QString Filter;
    QString InitialDir;
};

inline constexpr const char* kApplicationTitle = "Quorix for Windows";

// "警告", "ｴﾗｰ", "情報", "確認"; the application title for a plain notice.
QString BoxCaption(BoxKind kind);

// Button texts of the boxes.
inline constexpr const char* kButtonOk = "OK";
inline constexpr const char* kButtonCancel = "ｷｬﾝｾﾙ";
inline constexpr const char* kButtonYes = "はい(&Y)";
inline constexpr const char* kButtonNo = "いいえ(&N)";

class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    // The warning beep that precedes most warnings, refusals and questions.
    virtual void Beep() = 0;
    virtual BoxAnswer MessageBox(BoxKind kind, const QString& text, BoxButtons buttons) = 0;
    // Makes ready ahead of need the box that MessageBox would show for this question, so
    // that asking it later shows it at once. Prompts that make no boxes have nothing to do.
    virtual void PrepareMessageBox(BoxKind kind, const QString& text, BoxButtons buttons) {
        (void)kind;
        (void)text;
        (void)buttons;
    }
    // A notice that holds up nothing (the clipboard watch goes on while it is shown): a
    // desktop notification where a notification server is there, else a box of `kind` that
    // is not modal. Returns at once.
    virtual void Notice(BoxKind kind, const QString& summary, const QString& text) = 0;
    // The typed text, or nothing when cancelled.
    virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                            const QString& initial) = 0;
    // The chosen file name, or nothing when cancelled. Neither asks about overwriting.
    virtual std::optional<QString> OpenFileName(const FileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFileName(const FileDialogOptions& options) = 0;
    // Shows one of the program's own dialogs modally; true when it closed with OK (its
    // accept), false for Cancel, Esc and the close box.
    virtual bool ShowModal(QDialog& dialog) = 0;
};

} // namespace quorix
