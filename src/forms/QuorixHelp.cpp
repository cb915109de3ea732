// Help and the About box.
#include "forms/QuorixHelp.h"
#include "forms/Quorix.h"

#include "resources/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quorix {

QString AboutTitle() {
    return QStringLiteral("Quorix for Windows95 - QuorixW ") + QString::fromLatin1(kVersionText);
}

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("QuorixW ヘルプ"));
    resize(620, 560);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    Browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    Browser->setAccessibleName(windowTitle());
    // Esc and Ctrl+W close the help, as in other viewers.
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* s = new QShortcut(key, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, &QWidget::close);
    }
}

void THelpWindow::ShowTopic(const QString& topic) {
    Browser->setSource(QUrl(QStringLiteral("qrc") + QString::fromLatin1(res::kHelpDir) + topic));
    show();
    raise();
    activateWindow();
}

void THelpWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    QWidget* from = parentWidget();
    if (event->isAccepted() && from && from->isVisible() && !from->isMinimized()) {
        from->raise();
        from->activateWindow();
    }
}

void TQuorixForm::HelpButtonClick() {
    if (!FHelpWindow)
        FHelpWindow = new THelpWindow(this);
    static_cast<THelpWindow*>(FHelpWindow)->ShowTopic(QString::fromLatin1(kMainWindowTopic));
}

void TQuorixForm::KVersion1Click() {
    auto* box = new QDialog(this);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(AboutTitle());
    auto* icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("AboutIcon"));
    icon->setPixmap(res::ProgramIcon().pixmap(48, 48));
    auto* first = new QLabel(QStringLiteral("Windows & QuorixW"), box);
    first->setObjectName(QStringLiteral("AboutFirstLine"));
    auto* rights = new QLabel(QString::fromUtf8(kRightsText), box);
    rights->setObjectName(QStringLiteral("AboutRights"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    auto* text = new QVBoxLayout;
    text->addWidget(first);
    text->addWidget(rights);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(text, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Window-modal, as the box the program is modelled on: the main window waits for OK, and
    // has the focus again after it.
    connect(box, &QDialog::finished, this, [this] {
        if (isVisible() && !isMinimized()) {
            raise();
            activateWindow();
        }
    });
    box->open();
}

} // namespace quorix
