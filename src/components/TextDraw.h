// Text and frame drawing shared by the custom controls: text drawn or measured with the
// flags of the classic text-drawing call, the one-pixel 3D frame, and the system colours
// taken from a palette.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

namespace quorix {

// Text-drawing flags; the values are those the forms and algorithms are written with.
enum DrawTextFlag : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

// The Qt text flags for drawing flags. "&" marks an accelerator unless DT_NOPREFIX is set;
// vertical placement applies to single-line text only, as with the classic call.
int QtTextFlags(unsigned flags);

// Draws `text` into `r` in the painter's font and pen colour, clipped to `r`. With
// DT_CALCRECT nothing is drawn: `r` keeps its top-left corner and takes the size of the text
// block (wrapped at r's width when DT_WORDBREAK is set). Returns the text block's height.
int DrawText(QPainter& p, const QString& text, QRect& r, unsigned flags);

// The caption twice: when `shadow`, first in `shadowColor` one pixel down-right
// (`shadowDown`) or up-left of `r`, then in `color` into `r` itself.
void DrawShadowedText(QPainter& p, const QString& text, const QRect& r, unsigned flags,
                      const QColor& color, bool shadow, bool shadowDown, const QColor& shadowColor);

// The 3D frame of width n: left and top edges in `topColor`, right and bottom edges in
// `bottomColor`, one ring per pixel; `r` shrinks by n on every side.
void Frame3D(QPainter& p, QRect& r, const QColor& topColor, const QColor& bottomColor, int n);

// The system colours the controls draw with, resolved from a palette.
struct SysColors {
    QColor BtnFace;      // button face
    QColor BtnHighlight; // button highlight (light edge)
    QColor BtnShadow;    // button shadow (dark edge)
    QColor DkShadow3D;   // the darkest edge
    QColor Light3D;      // the edge between face and highlight
    QColor GrayText;     // text of disabled controls
    static SysColors From(const QPalette& palette);
};

} // namespace quorix
