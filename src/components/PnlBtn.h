// The panel button: a flat tool-bar button that shows only its glyph and caption while the
// mouse is elsewhere, a thin raised frame while the mouse is over it and a sunken frame
// while it is pressed. Its glyph bitmap holds up to four cells side by side (up, disabled,
// down, flat); each state's image is built once and kept in an image list shared by all
// buttons whose cells have the same size.
#pragma once

#include "components/ControlTypes.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace quorix {

// Where glyph and caption go inside the client rectangle C (integer division truncating
// toward zero). `glyph` and `text` are the glyph cell's and the measured caption's sizes
// (0 x 0 when absent); margin and spacing are -1 for "centre".
struct TContentLayout {
    QPoint GlyphPos;
    QRect TextRect;
};
TContentLayout CalcContentLayout(const QRect& client, QSize glyph, QSize text, TButtonLayout layout,
                                 int margin, int spacing);

// All images of one cell size. Indices are reused lowest first.
class TGlyphList {
public:
    TGlyphList(int width, int height) : FWidth(width), FHeight(height) {}
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Adds an opaque image; returns its index.
    int AddImage(const QImage& image);
    // Adds an image drawn transparently where it has the colour `transparent`.
    int AddMaskedImage(const QImage& image, const QColor& transparent);
    // Marks the index free for the next image.
    void ReleaseImage(int index);
    // Number of images in use.
    int Count() const { return FCount; }
    const QPixmap& Image(int index) const { return FImages.at(std::size_t(index)); }
    void Draw(QPainter& p, int index, QPoint at) const;

private:
    int Allocate(const QPixmap& pixmap);

    int FWidth, FHeight;
    std::vector<QPixmap> FImages;
    std::vector<bool> FUsed;
    int FCount = 0;
};

// The image lists, one per cell size.
class TGlyphCache {
public:
    // An existing list of this size (newest first) or a new one.
    TGlyphList* ListFor(int width, int height);
    // Frees the list when none of its images is in use.
    void ReleaseList(TGlyphList* list);
    bool IsEmpty() const { return FLists.empty(); }
    int ListCount() const { return int(FLists.size()); }

private:
    std::vector<std::unique_ptr<TGlyphList>> FLists;
};

// The process's glyph cache, created on first need and freed when a glyph object is
// destroyed while the cache holds no lists.
TGlyphCache* SharedGlyphCache();
bool SharedGlyphCacheExists();

// The glyph of one button: the source bitmap, its cells and the state images.
class TBtnGlyph {
public:
    TBtnGlyph();
    ~TBtnGlyph();
    TBtnGlyph(const TBtnGlyph&) = delete;
    TBtnGlyph& operator=(const TBtnGlyph&) = delete;

    const QImage& Glyph() const { return FOriginal; }
    // Takes a copy; the cell count follows width / height when that is 1 to 4.
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int value);
    // Olive until a glyph is set; then its bottom-left pixel's colour (white when mono).
    QColor TransparentColor() const { return FTransparentColor; }
    // The colours the state images are made with (the system colours of the button).
    void SetColors(const QPalette& palette);

    // The state's image index in List(), made now if it does not exist; -1 without glyph.
    int MakeStateImage(TButtonState state);
    void ReleaseImages();
    TGlyphList* List() const { return FGlyphList; }
    int ImageIndex(TButtonState state) const { return FIndexs[state]; }

    // Lays out and draws glyph and caption in `client`; returns the caption's rectangle.
    QRect DrawContent(QPainter& p, const QRect& client, const QString& caption,
                      TButtonLayout layout, int margin, int spacing, TButtonState state);

    std::function<void()> OnChange;

private:
    QImage MakeImage(TButtonState state, int cellWidth, int cellHeight) const;
    void Changed();

    QImage FOriginal;
    TGlyphList* FGlyphList = nullptr;
    int FIndexs[4] = {-1, -1, -1, -1};
    QColor FTransparentColor = QColor(128, 128, 0);
    int FNumGlyphs = 1;
    QColor FFace, FHighlight, FShadow;
};

class TPanelButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(quorix::ctrl::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(quorix::ctrl::TButtonState State READ State)

public:
    explicit TPanelButton(QWidget* parent = nullptr);
    ~TPanelButton() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    QImage Glyph() const { return FGlyph->Glyph(); }
    void SetGlyph(const QImage& glyph);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int NumGlyphs() const { return FGlyph->NumGlyphs(); }
    void SetNumGlyphs(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    TButtonState State() const { return FState; }
    bool Tracking() const { return FTracking; }
    bool PressedInside() const { return FPressedInside; }
    TBtnGlyph& GlyphObject() { return *FGlyph; }
    // A number the forms keep with the button (what the button's command is in the middle of).
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    // Clicks the button (fires clicked()).
    void Click();
    QSize sizeHint() const override { return size(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    // From the keyboard: Tab reaches the button, Space and Return click it.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdateShortcut();

    std::unique_ptr<TBtnGlyph> FGlyph;
    QString FCaption;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    TButtonState FState = bsFlat;
    int FTag = 0;
    bool FPressedInside = false;
    bool FTracking = false;
    bool FMouseInControl = false;
    int FShortcutId = 0;
};

} // namespace quorix
