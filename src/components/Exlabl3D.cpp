#include "components/Exlabl3D.h"

#include "components/TextDraw.h"

#include <QPainter>

namespace quorix {

TExLabel::TExLabel(QWidget* parent) : TCustomLabel(parent) {
    UpdateOpaque();
}

void TExLabel::Changed(bool parentToo) {
    if (parentToo && !Transparent())
        RequestParentRepaint();
    RequestRepaint();
}

void TExLabel::SetBackFont(const QColor& value) {
    if (value == FBackFont)
        return;
    FBackFont = value;
    Changed(FFont3D);
}

void TExLabel::SetStyle3D(TStyle3D value) {
    if (value == FStyle3D)
        return;
    FStyle3D = value;
    Changed(true);
}

void TExLabel::SetFont3D(bool value) {
    if (value == FFont3D)
        return;
    FFont3D = value;
    Changed(true);
}

void TExLabel::SetDrawOutLine(bool value) {
    if (value == FDrawOutLine)
        return;
    FDrawOutLine = value;
    Changed(false);
}

void TExLabel::SetLabelType(TLabelType value) {
    if (value == FLabelType)
        return;
    FLabelType = value;
    UpdateOpaque();
    Changed(true);
}

void TExLabel::SetFontDepth(int value) {
    value = qBound(0, value, 255);
    if (value == FFontDepth)
        return;
    FFontDepth = value;
    Changed(FFont3D);
}

void TExLabel::SetEdgeDepth(int value) {
    value = qBound(0, value, 255);
    if (value == FEdgeDepth)
        return;
    FEdgeDepth = value;
    Changed(FLabelType == lbRoundRect);
}

void TExLabel::SetOutLineColor(const QColor& value) {
    if (value == FOutLineColor)
        return;
    FOutLineColor = value;
    if (FDrawOutLine)
        Changed(false);
}

bool TExLabel::PaintsOpaque() const {
    // Only a rectangle covers every pixel; around an ellipse or a rounded corner the
    // parent shows through and must be painted beneath.
    return !Transparent() && FLabelType == lbRectangle;
}

void TExLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString caption = Caption();
    const QString text = TextForMeasure(caption);
    unsigned draw = DT_EXPANDTABS | AlignmentFlag(Alignment());
    if (!ShowAccelChar())
        draw |= DT_NOPREFIX;
    if (WordWrap())
        draw |= DT_WORDBREAK;
    const unsigned measure = draw | DT_CALCRECT;
    QRect m = rect();
    QRect r = rect();

    if (!Transparent()) {
        const QColor fill = Color();
        p.setBrush(fill);
        p.setPen(QPen(FDrawOutLine ? FOutLineColor : fill, 1));
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (FLabelType) {
        case lbRectangle:
            p.drawRect(shape);
            break;
        case lbCircle:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(shape);
            break;
        case lbRoundRect:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawRoundedRect(shape, FEdgeDepth / 2.0, FEdgeDepth / 2.0);
            break;
        }
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    p.setFont(font());
    p.setBrush(Qt::NoBrush);
    // Measure into m, then centre the text block of that height in r.
    auto centre = [&](const QString& s) {
        DrawText(p, s, m, measure);
        const int h = m.height();
        const int top = (r.top() + r.bottom() + 1 - h) / 2;
        r.setTop(top);
        r.setHeight(h);
    };
    if (!isEnabled()) {
        // Engraved: white one pixel down-right, grey in place.
        m.translate(1, 1);
        r.translate(1, 1);
        p.setPen(QColor(255, 255, 255));
        centre(text);
        DrawText(p, text, r, draw);
        r.translate(-1, -1);
        p.setPen(QColor(128, 128, 128));
        DrawText(p, text, r, draw);
    } else if (!FFont3D) {
        centre(text);
        p.setPen(FontColor());
        DrawText(p, text, r, draw);
    } else {
        const int d = FStyle3D == bsLowered ? FFontDepth : -FFontDepth;
        m.translate(d, d);
        r.translate(d, d);
        p.setPen(FBackFont);
        centre(caption);
        DrawText(p, caption, r, draw);
        r.translate(-d, -d);
        p.setPen(FontColor());
        DrawText(p, caption, r, draw);
    }
}

} // namespace quorix
