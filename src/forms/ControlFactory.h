#pragma once
// Construction of the program's own painted controls (panel buttons, 3D outlined labels,
// shadow labels and panels) and of the forms' fonts. The forms hold these controls as plain
// widgets and only place, show, hide and enable them, so this file is the one place that
// decides which class draws them.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace quorix {

class TExLabel;
class THSLabel;
class THSPanel;
class TPanelButton;

// A font of the forms by the name they were designed with ("ＭＳ ゴシック", "ＭＳ Ｐゴシック",
// "Arial"), in characters of `pixelSize` pixels.
QFont FormFont(const QString& designName, int pixelSize, bool bold, bool italic = false);

// The pictures of the tool-bar buttons.
enum class Glyph {
    None,
    Exit,
    Minimize,
    Open,
    SaveAs,
    NewFile,
    Register,
    Search,
    Option,
    Help,
    Edit,
    BulkRegister
};

// A flat tool-bar button showing its glyph and caption, a frame while the mouse is over it,
// and its hint as a tool tip. `onClick` may be empty (a button whose command is not there).
TPanelButton* MakePanelButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint, const QRect& geometry, Glyph glyph,
                              std::function<void()> onClick, const QFont* font = nullptr,
                              const QColor& fontColor = Qt::black);

// A section caption: a teal ellipse with an aqua outline carrying yellow bold text with a
// navy copy 3 pixels down and to the right.
TExLabel* MakeExLabel(QWidget* parent, const char* name, const QString& caption,
                      const QRect& geometry);

// A label whose caption has a one-pixel white shadow.
THSLabel* MakeHSLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                      const QColor& color, const QRect& geometry);

// A raised panel whose caption has a one-pixel white shadow.
THSPanel* MakeHSPanel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                      const QColor& color, const QColor& background, const QRect& geometry);

} // namespace quorix
