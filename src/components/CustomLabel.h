// TCustomLabel: the label every text label of the program builds on. It draws its caption
// with the classic text-drawing flags, sizes itself to the caption, wraps words, and moves
// the focus to FocusControl when its accelerator ("&" in the caption) is pressed.
#pragma once

#include "components/ControlTypes.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace quorix {

class TCustomLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(quorix::ctrl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(QWidget* FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)

public:
    explicit TCustomLabel(QWidget* parent = nullptr);
    ~TCustomLabel() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    virtual void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* control);
    // The background colour; while ParentColor is true, the parent's background.
    QColor Color() const;
    void SetColor(const QColor& color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    // The font's colour (Qt fonts carry none).
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);

    // The text to draw: the caption.
    virtual QString GetLabelText() const;

    QSize sizeHint() const override;

signals:
    void clicked();
    void doubleClicked();

protected:
    // Draws (or with DT_CALCRECT measures) the label's text into r.
    virtual void DoDrawText(QPainter& p, QRect& r, unsigned flags);
    // The automatic size: the caption's measured size; a right-aligned label keeps its
    // right edge.
    virtual void AdjustBounds();
    // Whether painting covers every pixel (the parent need not be painted beneath).
    virtual bool PaintsOpaque() const { return !FTransparent; }
    void UpdateOpaque();
    // Repaint requests, kept apart so that the setters' effects can be observed.
    virtual void RequestRepaint();
    virtual void RequestParentRepaint();
    // The caption with one space appended when it is empty or a lone accelerator mark, so
    // that it is measured at least one space wide.
    QString TextForMeasure(const QString& text) const;

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void UpdateShortcut();

    QString FCaption;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
    bool FParentColor = true;
    QColor FColor;
    QColor FFontColor = Qt::black;
    QPointer<QWidget> FFocusControl;
    int FShortcutId = 0;
};

// Horizontal drawing flag for an alignment.
unsigned AlignmentFlag(TAlignment alignment);

} // namespace quorix
