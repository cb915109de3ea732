// Enumerations of the custom controls' published properties, registered with Qt's meta
// object system so that they can be set by name (setProperty("Alignment", "taCenter")).
#pragma once

#include <QObject>

namespace quorix {
namespace ctrl {
Q_NAMESPACE

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

enum TBorderStyle { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)

enum TStyle3D { bsLowered, bsRaised };
Q_ENUM_NS(TStyle3D)

enum TLabelType { lbRectangle, lbCircle, lbRoundRect };
Q_ENUM_NS(TLabelType)

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
Q_ENUM_NS(TButtonLayout)

// The panel button's state; the number also selects the glyph cell.
enum TButtonState { bsUp = 0, bsDisabled = 1, bsDown = 2, bsFlat = 3 };

// Whether pressing the left button on a control starts dragging it, and the phase of a drag
// over a control.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
Q_ENUM_NS(TButtonState)

} // namespace ctrl

using namespace ctrl; // NOLINT: the enumerators read as in the forms (taCenter, bvRaised)

} // namespace quorix
