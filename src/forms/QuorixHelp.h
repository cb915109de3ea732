#pragma once
// The program's help window (our own HTML pages, built into the program) and the texts of
// the About box.
#include "core/settings/Version.h"

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace quorix {

// The help topic of the main window.
inline constexpr char kMainWindowTopic[] = "index.html";
// The About box's rights and contact lines.
inline constexpr char kRightsText[] = "Copyright (C) QuorixW developers. All rights reserved.\n"
                                      "ご意見・不具合の報告は配布元の窓口までお寄せ下さい。";

// "Quorix for Windows95 - QuorixW v1.22"
QString AboutTitle();

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the page of `topic` (a page name, optionally with "#anchor").
    void ShowTopic(const QString& topic);
    QTextBrowser* Browser = nullptr;

protected:
    // The window it was opened from has the focus again.
    void closeEvent(QCloseEvent* event) override;
};

} // namespace quorix
