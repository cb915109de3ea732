// The shadow panel: THSPanel is a panel with bevels whose caption is drawn twice, a
// one-pixel shadow in ShadowColor and the text in the font colour.
#pragma once

#include "components/ControlTypes.h"

#include <QColor>
#include <QWidget>

namespace quorix {

// The panel THSPanel stands on: bevels, a border in the panel colour, the caption centred
// vertically by the height of "W". Children are laid out inside the bevels and the border
// (the contents margins).
class TtesPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(quorix::ctrl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(quorix::ctrl::TBevelCut BevelInner READ BevelInner WRITE SetBevelInner)
    Q_PROPERTY(quorix::ctrl::TBevelCut BevelOuter READ BevelOuter WRITE SetBevelOuter)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(quorix::ctrl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(bool FullRepaint READ FullRepaint)

public:
    explicit TtesPanel(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // The panel colour (button face unless set); while ParentColor is true, the parent's
    // background. Children whose colour follows their parent take it.
    QColor Color() const;
    void SetColor(const QColor& color);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool value);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);
    // Whether the panel refuses to act as a tool control (kept for the forms' settings).
    bool Locked() const { return FLocked; }
    void SetLocked(bool value) { FLocked = value; }
    bool IsToolControl() const { return !FLocked; }
    bool FullRepaint() const { return true; }

    // The client rectangle: the widget less its border (BorderStyle single).
    QRect ClientRect() const;

signals:
    void clicked();
    void doubleClicked();
    void resized();

protected:
    // Lays the children out anew inside the bevels and the border.
    virtual void Realign();
    virtual void RequestRepaint();
    virtual bool ShadowOn() const { return false; }
    virtual bool ShadowDownOn() const { return false; }
    virtual QColor ShadowColorValue() const { return Qt::white; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int BorderInset() const;
    void ApplyColorToPalette();

    QString FCaption;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FParentColor = false;
    QColor FColor;
    QColor FFontColor = Qt::black;
    bool FCtl3D = true;
    bool FLocked = false;
};

class THSPanel : public TtesPanel {
    Q_OBJECT
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool Shadowdown READ Shadowdown WRITE SetShadowdown)
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE SetShadowColor)

public:
    explicit THSPanel(QWidget* parent = nullptr);

    bool Shadow() const { return FShadow; }
    void SetShadow(bool value);
    bool Shadowdown() const { return FShadowdown; }
    void SetShadowdown(bool value);
    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& color);

protected:
    bool ShadowOn() const override { return FShadow; }
    bool ShadowDownOn() const override { return FShadowdown; }
    QColor ShadowColorValue() const override { return FShadowColor; }

private:
    bool FShadow = false;
    bool FShadowdown = false;
    QColor FShadowColor = Qt::white;
};

} // namespace quorix
