#include "components/hslabel.h"

#include "components/TextDraw.h"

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

} // namespace quorix
