// The shadow label: THSLabel draws its caption twice, a one-pixel shadow in ShadowColor and
// the text in the font colour, for an embossed or raised look.
#pragma once

#include "components/CustomLabel.h"

#include <functional>

namespace quorix {

// The label THSLabel stands on: a label with a black font whose disabled text is drawn in
// the system's grey-text colour.
class TtesLabel : public TCustomLabel {
    Q_OBJECT

public:
    explicit TtesLabel(QWidget* parent = nullptr);

protected:
    void DoDrawText(QPainter& p, QRect& r, unsigned flags) override;
    // Whether and how the caption's shadow copy is drawn (none here).
    virtual bool ShadowOn() const { return false; }
    virtual bool ShadowDownOn() const { return false; }
    virtual QColor ShadowColorValue() const { return Qt::white; }
};

// Dragging: with DragMode automatic, pressing the left button on the label and moving the
// mouse further than the platform's drag distance drags it inside its window. The control
// under the mouse is asked with its OnDragOver whether it takes the label (the cursor shows
// the answer); releasing the button over a control that accepted runs its OnDragDrop. A
// control without OnDragOver refuses every drop. Esc or a lost mouse ends the drag without a
// drop.
class THSLabel : public TtesLabel {
    Q_OBJECT
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(quorix::ctrl::TDragMode DragMode READ DragMode WRITE SetDragMode)
    Q_PROPERTY(bool Shadowdown READ Shadowdown WRITE SetShadowdown)
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE SetShadowColor)

public:
    explicit THSLabel(QWidget* parent = nullptr);

    bool Shadow() const { return FShadow; }
    void SetShadow(bool value);
    // true: the shadow lies one pixel right of and below the text; false: left and above.
    bool Shadowdown() const { return FShadowdown; }
    void SetShadowdown(bool value);
    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& color);

    // (sender: the control dragged over, source: the dragged control, x, y in the sender,
    // state, accept: set by the handler; false on entry).
    using TDragOverEvent = std::function<void(QObject* sender, QObject* source, int x, int y,
                                              TDragState state, bool& accept)>;
    using TDragDropEvent = std::function<void(QObject* sender, QObject* source, int x, int y)>;
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode value) { FDragMode = value; }
    void SetOnDragOver(TDragOverEvent handler) { FOnDragOver = std::move(handler); }
    void SetOnDragDrop(TDragDropEvent handler) { FOnDragDrop = std::move(handler); }
    const TDragOverEvent& OnDragOver() const { return FOnDragOver; }
    const TDragDropEvent& OnDragDrop() const { return FOnDragDrop; }
    // True while this label is being dragged.
    bool Dragging() const { return FDragging; }

protected:
    bool ShadowOn() const override { return FShadow; }
    bool ShadowDownOn() const override { return FShadowdown; }
    QColor ShadowColorValue() const override { return FShadowColor; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The label under `global` in this label's window, or null.
    THSLabel* TargetAt(const QPoint& global) const;
    // Asks `target` about a drop at `global`; false for no target.
    bool AskTarget(THSLabel* target, const QPoint& global, TDragState state);
    void EndDrag(const QPoint* dropAt);

    bool FShadow = false;
    bool FShadowdown = false;
    QColor FShadowColor = Qt::white;
    TDragMode FDragMode = dmManual;
    TDragOverEvent FOnDragOver;
    TDragDropEvent FOnDragDrop;
    bool FPressed = false;
    bool FDragging = false;
    QPoint FPressAt;
    THSLabel* FOver = nullptr;
};

} // namespace quorix
