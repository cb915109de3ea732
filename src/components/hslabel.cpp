#include "components/hslabel.h"

#include "components/TextDraw.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace quorix {

TtesLabel::TtesLabel(QWidget* parent) : TCustomLabel(parent) {
    SetFontColor(Qt::black);
}

void TtesLabel::DoDrawText(QPainter& p, QRect& r, unsigned flags) {
    QString text = GetLabelText();
    if (flags & DT_CALCRECT)
        text = TextForMeasure(text);
    if (!ShowAccelChar())
        flags |= DT_NOPREFIX;
    p.setFont(font());
    if (flags & DT_CALCRECT) {
        DrawText(p, text, r, flags);
        return;
    }
    const QColor color = isEnabled() ? FontColor() : SysColors::From(palette()).GrayText;
    DrawShadowedText(p, text, r, flags, color, ShadowOn(), ShadowDownOn(), ShadowColorValue());
}

THSLabel::THSLabel(QWidget* parent) : TtesLabel(parent) {}

void THSLabel::SetShadow(bool value) {
    if (value == FShadow)
        return;
    FShadow = value;
    RequestRepaint();
}

void THSLabel::SetShadowdown(bool value) {
    if (value == FShadowdown)
        return;
    FShadowdown = value;
    RequestRepaint();
}

void THSLabel::SetShadowColor(const QColor& color) {
    if (color == FShadowColor)
        return;
    FShadowColor = color;
    RequestRepaint();
}

void THSLabel::mousePressEvent(QMouseEvent* event) {
    TtesLabel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || FDragMode != dmAutomatic)
        return;
    FPressed = true;
    FPressAt = event->globalPosition().toPoint();
}

THSLabel* THSLabel::TargetAt(const QPoint& global) const {
    QWidget* top = window();
    QWidget* w = top->childAt(top->mapFromGlobal(global));
    while (w && w != top && !qobject_cast<THSLabel*>(w))
        w = w->parentWidget();
    auto* label = qobject_cast<THSLabel*>(w);
    return label && label->isEnabled() ? label : nullptr;
}

bool THSLabel::AskTarget(THSLabel* target, const QPoint& global, TDragState state) {
    if (!target || !target->FOnDragOver)
        return false;
    const QPoint at = target->mapFromGlobal(global);
    bool accept = false;
    target->FOnDragOver(target, this, at.x(), at.y(), state, accept);
    return accept;
}

void THSLabel::mouseMoveEvent(QMouseEvent* event) {
    TtesLabel::mouseMoveEvent(event);
    if (!FPressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (!FDragging) {
        if ((global - FPressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        FDragging = true;
        grabKeyboard();
        QApplication::setOverrideCursor(Qt::ForbiddenCursor);
    }
    THSLabel* target = TargetAt(global);
    if (target != FOver) {
        if (FOver)
            AskTarget(FOver, global, dsDragLeave);
        FOver = target;
    }
    const bool accept = AskTarget(target, global, target == FOver ? dsDragMove : dsDragEnter);
    QApplication::changeOverrideCursor(accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
}

void THSLabel::EndDrag(const QPoint* dropAt) {
    const bool wasDragging = FDragging;
    FPressed = false;
    FDragging = false;
    THSLabel* over = FOver;
    FOver = nullptr;
    if (!wasDragging)
        return;
    releaseKeyboard();
    QApplication::restoreOverrideCursor();
    if (!dropAt)
        return;
    THSLabel* target = TargetAt(*dropAt);
    if (target != over && over)
        AskTarget(over, *dropAt, dsDragLeave);
    if (AskTarget(target, *dropAt, dsDragMove) && target->FOnDragDrop) {
        const QPoint at = target->mapFromGlobal(*dropAt);
        target->FOnDragDrop(target, this, at.x(), at.y());
    }
}

void THSLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && FDragging) {
        const QPoint global = event->globalPosition().toPoint();
        EndDrag(&global);
        return; // a drag is no click
    }
    FPressed = false;
    TtesLabel::mouseReleaseEvent(event);
}

void THSLabel::keyPressEvent(QKeyEvent* event) {
    if (FDragging && event->key() == Qt::Key_Escape) {
        EndDrag(nullptr);
        event->accept();
        return;
    }
    TtesLabel::keyPressEvent(event);
}

} // namespace quorix
