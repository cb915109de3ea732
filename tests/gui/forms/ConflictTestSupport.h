#pragma once
// The merge notice with conflicts is a list dialog: what the tests read of it and do in it.
#include "forms/ConflictList.h"
#include "forms/HistoryList.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <memory>

namespace quorix::test {

// A list dialog's lines, each its cells joined by " | ".
inline QStringList TableLines(const QTableWidget& t) {
    QStringList out;
    for (int row = 0; row < t.rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < t.columnCount(); ++col)
            cells << (t.item(row, col) ? t.item(row, col)->text() : QString());
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

struct ConflictListSeen {
    QString Notice;
    QStringList Lines;
};

// Answers the next modal dialog, which must be the conflict list: records its notice and
// lines, then lets `act` work in it as a user would, then closes it with OK.
inline std::shared_ptr<ConflictListSeen>
AnswerConflictList(ScriptedPrompt& prompt, std::function<void(TConflictList&)> act = {}) {
    auto seen = std::make_shared<ConflictListSeen>();
    prompt.AnswerModal(true, [seen, act](QDialog& d) {
        auto* list = qobject_cast<TConflictList*>(&d);
        if (!list || d.objectName() != QStringLiteral("ConflictList"))
            return;
        seen->Notice = d.findChild<QLabel*>(QStringLiteral("Notice"))->text();
        seen->Lines = TableLines(*d.findChild<QTableWidget*>(QStringLiteral("List")));
        if (act)
            act(*list);
    });
    return seen;
}

// The dialog's own controls that have no accessible name (object names).
inline QStringList Unnamed(const QDialog& d) {
    QStringList out;
    for (const QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->accessibleName().isEmpty())
            out << w->objectName();
    return out;
}

// Chooses line `row` (and column `col`) of a list dialog and clicks the button `button`.
inline void ClickOnLine(QDialog& d, int row, int col, const char* button) {
    auto* table = d.findChild<QTableWidget*>(QStringLiteral("List"));
    table->setCurrentCell(row, col);
    d.findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
}

} // namespace quorix::test
