#include "platform/QtUserPrompt.h"

#include "platform/MessageBoxes.h"
#include "platform/dbus/DBusNotifications.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace quorix {

QString BoxCaption(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return QStringLiteral("警告");
    case BoxKind::Error:
        return QStringLiteral("ｴﾗｰ");
    case BoxKind::Information:
        return QStringLiteral("情報");
    case BoxKind::Confirmation:
        return QStringLiteral("確認");
    case BoxKind::Plain:
        break;
    }
    return QString::fromUtf8(kApplicationTitle);
}

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return out;
}

void QtUserPrompt::Beep() {
    QApplication::beep();
}

namespace {

// When a box or dialog closes, the window that was active before it (the main window where
// none of the program's was) gets the focus back. Left to the window manager, the focus may
// go to another window of the program (a hidden one's owner in resident mode) or back to
// another program.
class FocusBack {
public:
    explicit FocusBack(QWidget* parent)
        : FTo(QApplication::activeWindow() ? QApplication::activeWindow() : parent) {}
    ~FocusBack() {
        if (FTo && FTo->isVisible() && !FTo->isMinimized()) {
            FTo->raise();
            FTo->activateWindow();
        }
    }
    FocusBack(const FocusBack&) = delete;
    FocusBack& operator=(const FocusBack&) = delete;

private:
    QPointer<QWidget> FTo;
};

} // namespace

bool QtUserPrompt::ShowModal(QDialog& dialog) {
    FocusBack back(DialogParent());
    return dialog.exec() == QDialog::Accepted;
}

QWidget* QtUserPrompt::DialogParent() const {
    if (FParent && FParent->isVisible())
        return FParent;
    return nullptr;
}

namespace {

bool InSight(const QWidget* window) {
    return window->isVisible() && !window->isMinimized();
}

// A box of its own that nobody waits for: the program goes on while it is open.
void ShowNoticeBox(BoxKind kind, const QString& text, QWidget* parent) {
    auto* box =
        new QMessageBox(BoxIcon(kind), BoxCaption(kind), text, QMessageBox::NoButton, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setModal(false);
    QPushButton* ok = box->addButton(QString::fromUtf8(kButtonOk), QMessageBox::AcceptRole);
    box->setEscapeButton(ok);
    box->setDefaultButton(ok);
    box->show();
}

} // namespace

// The notice boxes given while the window was out of sight, shown over it once it is shown.
class HeldNotices : public QObject {
public:
    void Hold(QWidget* window, BoxKind kind, const QString& text) {
        FBoxes.push_back({kind, text});
        if (FWindow != window) {
            if (FWindow)
                FWindow->removeEventFilter(this);
            FWindow = window;
            window->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FWindow && !FBoxes.empty() &&
            (event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange))
            // After the window has come up: the box goes over it.
            QTimer::singleShot(0, this, [this] { Release(); });
        return false;
    }

private:
    struct Box {
        BoxKind Kind;
        QString Text;
    };
    void Release() {
        if (!FWindow || !InSight(FWindow))
            return;
        const std::vector<Box> boxes = std::move(FBoxes);
        FBoxes.clear();
        for (const Box& b : boxes)
            ShowNoticeBox(b.Kind, b.Text, FWindow);
    }

    QPointer<QWidget> FWindow;
    std::vector<Box> FBoxes;
};

QtUserPrompt::QtUserPrompt() : FHeld(std::make_unique<HeldNotices>()) {}

QtUserPrompt::~QtUserPrompt() = default;

void QtUserPrompt::Notice(BoxKind kind, const QString& summary, const QString& text) {
    if (NotifyDesktop(summary, text))
        return;
    if (FParent && !InSight(FParent))
        FHeld->Hold(FParent, kind, text);
    else
        ShowNoticeBox(kind, text, DialogParent());
}

void QtUserPrompt::PrepareMessageBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    // Asked over the main window, which a question brings forward first.
    FSpare.Prepare(kind, text, buttons, FParent);
}

BoxAnswer QtUserPrompt::MessageBox(BoxKind kind, const QString& text, BoxButtons buttons) {
    const MadeBox made = FSpare.Take(kind, text, buttons, DialogParent());
    {
        FocusBack back(DialogParent());
        made.Box->exec();
    }
    FSpare.Closed();
    return made.Answer();
}

std::optional<QString> QtUserPrompt::InputBox(const QString& caption, const QString& prompt,
                                              const QString& initial) {
    QInputDialog dlg(DialogParent());
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(initial);
    dlg.setOkButtonText(QString::fromUtf8(kButtonOk));
    dlg.setCancelButtonText(QString::fromUtf8(kButtonCancel));
    FocusBack back(DialogParent());
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtUserPrompt::RunFileDialog(const FileDialogOptions& options, bool save) {
    QFileDialog dlg(DialogParent(), options.Title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A typed name that does not exist is the caller's to refuse.
    if (!save)
        dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters(QtNameFilters(options.Filter));
    QString ext = options.DefaultExt;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    QString dir = options.InitialDir;
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::currentPath();
    const QFileInfo named(options.FileName);
    if (named.isAbsolute())
        dlg.setDirectory(named.absolutePath());
    else
        dlg.setDirectory(dir);
    if (!options.FileName.isEmpty())
        dlg.selectFile(named.fileName());
    FocusBack back(DialogParent());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

std::optional<QString> QtUserPrompt::OpenFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, false);
}

std::optional<QString> QtUserPrompt::SaveFileName(const FileDialogOptions& options) {
    return RunFileDialog(options, true);
}

} // namespace quorix
