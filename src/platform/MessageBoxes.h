#pragma once
// The message boxes of QtUserPrompt: how one is made, and boxes made ahead of need. Making a
// QMessageBox costs milliseconds (the first one in a run many more: its style, icon and
// fonts), all spent between the event that asks and the box on screen; a box made while the
// program had nothing else to do shows at once.
#include "platform/UserPrompt.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QPushButton;
class QWidget;

namespace quorix {

// The icon of a box of `kind` (none for a plain notice).
QMessageBox::Icon BoxIcon(BoxKind kind);

// A box with the caption and icon of `kind`, the text, and the buttons of `buttons` with
// their default and Esc buttons; not shown yet.
struct MadeBox {
    std::unique_ptr<QMessageBox> Box;
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* Yes = nullptr;
    QPushButton* No = nullptr;

    MadeBox();
    MadeBox(MadeBox&&) noexcept;
    MadeBox& operator=(MadeBox&&) noexcept;
    ~MadeBox();
    // The button that closed the box (after it ran); Closed when none did.
    BoxAnswer Answer() const;
};

MadeBox MakeMessageBox(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent);

// One box kept ready for a question that is asked often and should come at once. The box
// given out is always one not shown before, so it behaves exactly as one made on the spot;
// the next one is made once the event loop has nothing else to do.
class SpareBox {
public:
    SpareBox();
    ~SpareBox();
    SpareBox(const SpareBox&) = delete;
    SpareBox& operator=(const SpareBox&) = delete;

    // Keeps a box of this question over `parent` ready from now on (one question at a time:
    // a later call replaces the earlier one).
    void Prepare(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent);
    // The box for this question over `parent`: the ready one when it is that question's,
    // else one made now.
    MadeBox Take(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent);
    // The box taken has closed: when it was the prepared question, the next one is made
    // once the event loop has nothing else to do.
    void Closed();
    // Whether a box is ready now (for tests).
    bool Ready() const;

private:
    bool Wanted(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent) const;
    void Make();
    void Drop();

    bool FWanted = false;
    BoxKind FKind = BoxKind::Plain;
    QString FText;
    BoxButtons FButtons = BoxButtons::Ok;
    // The box is the parent's child: a parent that goes takes it along.
    QPointer<QWidget> FParent;
    bool FHadParent = false;
    bool FTaken = false; // the prepared question's box is out
    MadeBox FReady;
    QPointer<QMessageBox> FReadyAlive;
    QObject FContext; // a making scheduled ends with the spare
};

} // namespace quorix
