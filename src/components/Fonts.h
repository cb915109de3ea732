// The fonts the forms name, and their Debian stand-ins.
#pragma once

#include <QFont>
#include <QString>

namespace quorix {

// Family names as the forms give them.
QString FontMsGothic();  // "ＭＳ ゴシック" (fixed pitch)
QString FontMsPGothic(); // "ＭＳ Ｐゴシック" (proportional)
QString FontArial();     // "Arial"

// Maps the forms' font names to the installed fonts: "ＭＳ ゴシック" to IPAGothic,
// "ＭＳ Ｐゴシック" to IPAPGothic, "Arial" to Liberation Sans (and the romanised names
// "MS Gothic" and "MS PGothic" likewise). Call once after the application object exists.
void InstallFontSubstitutes();

// A font of `pixels` pixels (a size in pixels stays one: it is scaled by the device pixel
// ratio like every other length).
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool italic = false);

} // namespace quorix
