#include "platform/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace quorix {

QMessageBox::Icon BoxIcon(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

MadeBox::MadeBox() = default;
MadeBox::MadeBox(MadeBox&&) noexcept = default;
MadeBox& MadeBox::operator=(MadeBox&&) noexcept = default;
MadeBox::~MadeBox() = default;

BoxAnswer MadeBox::Answer() const {
    QAbstractButton* clicked = Box ? Box->clickedButton() : nullptr;
    if (clicked && clicked == Ok)
        return BoxAnswer::Ok;
    if (clicked && clicked == Cancel)
        return BoxAnswer::Cancel;
    if (clicked && clicked == Yes)
        return BoxAnswer::Yes;
    if (clicked && clicked == No)
        return BoxAnswer::No;
    return BoxAnswer::Closed;
}

MadeBox MakeMessageBox(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent) {
    MadeBox made;
    made.Box = std::make_unique<QMessageBox>(BoxIcon(kind), BoxCaption(kind), text,
                                             QMessageBox::NoButton, parent);
    QMessageBox& box = *made.Box;
    const auto add = [&box](const char* text, QMessageBox::ButtonRole role) {
        return box.addButton(QString::fromUtf8(text), role);
    };
    switch (buttons) {
    case BoxButtons::Ok:
        made.Ok = add(kButtonOk, QMessageBox::AcceptRole);
        box.setEscapeButton(made.Ok);
        break;
    case BoxButtons::OkCancel:
        made.Ok = add(kButtonOk, QMessageBox::AcceptRole);
        made.Cancel = add(kButtonCancel, QMessageBox::RejectRole);
        box.setEscapeButton(made.Cancel);
        break;
    case BoxButtons::YesNo:
        made.Yes = add(kButtonYes, QMessageBox::YesRole);
        made.No = add(kButtonNo, QMessageBox::NoRole);
        break;
    case BoxButtons::YesNoDefaultNo:
        made.Yes = add(kButtonYes, QMessageBox::YesRole);
        made.No = add(kButtonNo, QMessageBox::NoRole);
        box.setEscapeButton(made.No);
        break;
    case BoxButtons::YesNoCancel:
        made.Yes = add(kButtonYes, QMessageBox::YesRole);
        made.No = add(kButtonNo, QMessageBox::NoRole);
        made.Cancel = add(kButtonCancel, QMessageBox::RejectRole);
        box.setEscapeButton(made.Cancel);
        break;
    }
    box.setDefaultButton(made.Ok                                 ? made.Ok
                         : buttons == BoxButtons::YesNoDefaultNo ? made.No
                                                                 : made.Yes);
    return made;
}

SpareBox::SpareBox() = default;

SpareBox::~SpareBox() {
    Drop();
}

void SpareBox::Drop() {
    if (!FReadyAlive)
        (void)FReady.Box.release(); // its parent took it along
    FReady = MadeBox();
    FReadyAlive = nullptr;
}

bool SpareBox::Ready() const {
    return FReadyAlive != nullptr;
}

bool SpareBox::Wanted(BoxKind kind, const QString& text, BoxButtons buttons,
                      QWidget* parent) const {
    return FWanted && kind == FKind && buttons == FButtons && text == FText && parent == FParent &&
           (parent || !FHadParent);
}

void SpareBox::Prepare(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent) {
    Drop();
    FWanted = true;
    FKind = kind;
    FText = text;
    FButtons = buttons;
    FParent = parent;
    FHadParent = parent != nullptr;
    Make();
}

MadeBox SpareBox::Take(BoxKind kind, const QString& text, BoxButtons buttons, QWidget* parent) {
    if (!Wanted(kind, text, buttons, parent))
        return MakeMessageBox(kind, text, buttons, parent);
    MadeBox made;
    if (FReadyAlive) {
        made = std::move(FReady);
        FReadyAlive = nullptr;
        FReady = MadeBox();
    } else {
        made = MakeMessageBox(kind, text, buttons, parent);
    }
    FTaken = true;
    return made;
}

void SpareBox::Closed() {
    if (!FTaken)
        return;
    FTaken = false;
    // Not while the box taken was open: its own showing comes first.
    QTimer::singleShot(0, &FContext, [this] {
        if (FWanted && !FReadyAlive)
            Make();
    });
}

void SpareBox::Make() {
    if (FHadParent && !FParent) {
        FWanted = false; // the window it was for has gone
        return;
    }
    FReady = MakeMessageBox(FKind, FText, FButtons, FParent);
    FReadyAlive = FReady.Box.get();
    // What showing it would do first and can do now: its style, and the layout of its
    // text in the fonts the text needs.
    FReady.Box->ensurePolished();
    (void)FReady.Box->sizeHint();
}

} // namespace quorix
