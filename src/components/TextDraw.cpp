#include "components/TextDraw.h"

#include <QFontMetrics>
#include <QPainter>

namespace quorix {

int QtTextFlags(unsigned flags) {
    int q = 0;
    if (flags & DT_CENTER)
        q |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT)
        q |= Qt::AlignRight;
    else
        q |= Qt::AlignLeft;
    if (flags & DT_SINGLELINE) {
        q |= Qt::TextSingleLine;
        if (flags & DT_VCENTER)
            q |= Qt::AlignVCenter;
        else if (flags & DT_BOTTOM)
            q |= Qt::AlignBottom;
        else
            q |= Qt::AlignTop;
    } else {
        q |= Qt::AlignTop;
    }
    if (flags & DT_WORDBREAK)
        q |= Qt::TextWordWrap;
    if (flags & DT_EXPANDTABS)
        q |= Qt::TextExpandTabs;
    if (!(flags & DT_NOPREFIX))
        q |= Qt::TextShowMnemonic;
    return q;
}

int DrawText(QPainter& p, const QString& text, QRect& r, unsigned flags) {
    const int qflags = QtTextFlags(flags);
    if (flags & DT_CALCRECT) {
        const QFontMetrics fm(p.font(), p.device());
        const int horizontal = Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignRight;
        const int width = (flags & DT_WORDBREAK) ? qMax(r.width(), 1) : 1 << 20;
        const QRect b =
            fm.boundingRect(QRect(0, 0, width, 0), (qflags & ~horizontal) | Qt::AlignLeft, text);
        r.setWidth(b.width());
        r.setHeight(b.height());
        return b.height();
    }
    QRect drawn;
    p.drawText(r, qflags, text, &drawn);
    return drawn.height();
}

void DrawShadowedText(QPainter& p, const QString& text, const QRect& r, unsigned flags,
                      const QColor& color, bool shadow, bool shadowDown,
                      const QColor& shadowColor) {
    if (shadow) {
        const int d = shadowDown ? 1 : -1;
        QRect sr = r.translated(d, d);
        p.setPen(shadowColor);
        DrawText(p, text, sr, flags);
    }
    QRect tr = r;
    p.setPen(color);
    DrawText(p, text, tr, flags);
}

void Frame3D(QPainter& p, QRect& r, const QColor& topColor, const QColor& bottomColor, int n) {
    // Inclusive edges: the exclusive right and bottom brought in by one pixel.
    int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    for (int i = 0; i < n && left <= right && top <= bottom; ++i) {
        // Left edge (bottom to top) and top edge in the top colour...
        p.fillRect(QRect(QPoint(left, top), QPoint(left, bottom)), topColor);
        p.fillRect(QRect(QPoint(left, top), QPoint(right - 1, top)), topColor);
        // ...then the right edge (top to bottom) and the bottom edge in the bottom colour.
        p.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), bottomColor);
        p.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), bottomColor);
        ++left;
        ++top;
        --right;
        --bottom;
    }
    r.adjust(n, n, -n, -n);
}

SysColors SysColors::From(const QPalette& palette) {
    SysColors c;
    c.BtnFace = palette.color(QPalette::Active, QPalette::Button);
    c.BtnHighlight = palette.color(QPalette::Active, QPalette::Light);
    c.BtnShadow = palette.color(QPalette::Active, QPalette::Dark);
    c.DkShadow3D = palette.color(QPalette::Active, QPalette::Shadow);
    c.Light3D = palette.color(QPalette::Active, QPalette::Midlight);
    c.GrayText = palette.color(QPalette::Disabled, QPalette::WindowText);
    return c;
}

} // namespace quorix
