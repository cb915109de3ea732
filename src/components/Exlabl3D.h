// TExLabel: a label on a filled shape (rectangle, ellipse or rounded rectangle) with an
// optional outline, whose caption is drawn flat or as two offset copies for a 3D look.
#pragma once

#include "components/CustomLabel.h"

namespace quorix {

class TExLabel : public TCustomLabel {
    Q_OBJECT
    Q_PROPERTY(QColor BackFont READ BackFont WRITE SetBackFont)
    Q_PROPERTY(quorix::ctrl::TStyle3D Style3D READ Style3D WRITE SetStyle3D)
    Q_PROPERTY(bool Font3D READ Font3D WRITE SetFont3D)
    Q_PROPERTY(bool DrawOutLine READ DrawOutLine WRITE SetDrawOutLine)
    Q_PROPERTY(quorix::ctrl::TLabelType LabelType READ LabelType WRITE SetLabelType)
    Q_PROPERTY(int FontDepth READ FontDepth WRITE SetFontDepth)
    Q_PROPERTY(int EdgeDepth READ EdgeDepth WRITE SetEdgeDepth)
    Q_PROPERTY(QColor OutLineColor READ OutLineColor WRITE SetOutLineColor)

public:
    explicit TExLabel(QWidget* parent = nullptr);

    // Colour of the back copy of the text in 3D mode.
    QColor BackFont() const { return FBackFont; }
    void SetBackFont(const QColor& value);
    // Which way the back copy is offset: down-right (lowered) or up-left (raised).
    TStyle3D Style3D() const { return FStyle3D; }
    void SetStyle3D(TStyle3D value);
    bool Font3D() const { return FFont3D; }
    void SetFont3D(bool value);
    bool DrawOutLine() const { return FDrawOutLine; }
    void SetDrawOutLine(bool value);
    TLabelType LabelType() const { return FLabelType; }
    void SetLabelType(TLabelType value);
    // Offset in pixels, in both directions, of the back copy (0..255).
    int FontDepth() const { return FFontDepth; }
    void SetFontDepth(int value);
    // Width and height of the corner ellipse of a rounded rectangle (0..255).
    int EdgeDepth() const { return FEdgeDepth; }
    void SetEdgeDepth(int value);
    QColor OutLineColor() const { return FOutLineColor; }
    void SetOutLineColor(const QColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool PaintsOpaque() const override;

private:
    // Repaints, first having the parent repaint the area under the label when asked to and
    // the label is opaque.
    void Changed(bool parentToo);

    QColor FBackFont = QColor(255, 255, 0);
    TStyle3D FStyle3D = bsLowered;
    bool FFont3D = false;
    bool FDrawOutLine = false;
    TLabelType FLabelType = lbRectangle;
    int FFontDepth = 1;
    int FEdgeDepth = 10;
    QColor FOutLineColor = Qt::black;
};

} // namespace quorix
