#include "components/PnlBtn.h"

#include "components/PanelButtonAccessible.h"
#include "components/TextDraw.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace quorix {

// ---- content layout ----------------------------------------------------------------------

TContentLayout CalcContentLayout(const QRect& client, QSize glyph, QSize text, TButtonLayout layout,
                                 int margin, int spacing) {
    const int w = client.width(), h = client.height();
    const int gw = glyph.width(), gh = glyph.height();
    const int tw = text.width(), th = text.height();
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    QPoint g, t;
    if (horizontal) {
        g.setY((h - gh + 1) / 2);
        t.setY((h - th + 1) / 2);
    } else {
        g.setX((w - gw + 1) / 2);
        t.setX((w - tw + 1) / 2);
    }
    if (tw == 0 || gw == 0)
        spacing = 0;
    const int extent = horizontal ? w : h;
    const int gs = horizontal ? gw : gh;
    const int ts = horizontal ? tw : th;
    if (margin == -1 && spacing == -1) {
        margin = (extent - (gs + ts)) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (extent - (gs + spacing + ts) + 1) / 2;
    } else if (spacing == -1) {
        spacing = ((extent - (margin + gs)) - ts) / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        g.setX(margin);
        t.setX(margin + gw + spacing);
        break;
    case blGlyphRight:
        g.setX(w - margin - gw);
        t.setX(g.x() - spacing - tw);
        break;
    case blGlyphTop:
        g.setY(margin);
        t.setY(margin + gh + spacing);
        break;
    case blGlyphBottom:
        g.setY(h - margin - gh);
        t.setY(g.y() - spacing - th);
        break;
    }
    return {g + client.topLeft(), QRect(t + client.topLeft(), QSize(tw, th))};
}

// ---- image lists -------------------------------------------------------------------------

int TGlyphList::Allocate(const QPixmap& pixmap) {
    for (std::size_t i = 0; i < FUsed.size(); ++i) {
        if (!FUsed[i]) {
            FUsed[i] = true;
            FImages[i] = pixmap;
            ++FCount;
            return int(i);
        }
    }
    FImages.push_back(pixmap);
    FUsed.push_back(true);
    ++FCount;
    return int(FImages.size() - 1);
}

int TGlyphList::AddImage(const QImage& image) {
    return Allocate(QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32)));
}

int TGlyphList::AddMaskedImage(const QImage& image, const QColor& transparent) {
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgb() & 0xFFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    return Allocate(QPixmap::fromImage(masked));
}

void TGlyphList::ReleaseImage(int index) {
    if (index < 0 || std::size_t(index) >= FUsed.size() || !FUsed[std::size_t(index)])
        return;
    FUsed[std::size_t(index)] = false;
    --FCount;
}

void TGlyphList::Draw(QPainter& p, int index, QPoint at) const {
    if (index >= 0 && std::size_t(index) < FImages.size())
        p.drawPixmap(at, FImages[std::size_t(index)]);
}

TGlyphList* TGlyphCache::ListFor(int width, int height) {
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height)
            return it->get();
    FLists.push_back(std::make_unique<TGlyphList>(width, height));
    return FLists.back().get();
}

void TGlyphCache::ReleaseList(TGlyphList* list) {
    if (!list || list->Count() != 0)
        return;
    for (auto it = FLists.begin(); it != FLists.end(); ++it) {
        if (it->get() == list) {
            FLists.erase(it);
            return;
        }
    }
}

namespace {
TGlyphCache* gGlyphCache = nullptr;
}

TGlyphCache* SharedGlyphCache() {
    if (!gGlyphCache)
        gGlyphCache = new TGlyphCache;
    return gGlyphCache;
}

bool SharedGlyphCacheExists() {
    return gGlyphCache != nullptr;
}

// ---- glyph of one button -----------------------------------------------------------------

TBtnGlyph::TBtnGlyph() {
    SharedGlyphCache();
    SetColors(QPalette());
}

TBtnGlyph::~TBtnGlyph() {
    ReleaseImages();
    if (gGlyphCache && gGlyphCache->IsEmpty()) {
        delete gGlyphCache;
        gGlyphCache = nullptr;
    }
}

void TBtnGlyph::SetColors(const QPalette& palette) {
    const SysColors sys = SysColors::From(palette);
    FFace = sys.BtnFace;
    FHighlight = sys.BtnHighlight;
    FShadow = sys.BtnShadow;
}

void TBtnGlyph::Changed() {
    if (OnChange)
        OnChange();
}

void TBtnGlyph::SetGlyph(const QImage& glyph) {
    ReleaseImages();
    FOriginal = glyph;
    if (glyph.height() > 0) {
        const bool mono =
            glyph.format() == QImage::Format_Mono || glyph.format() == QImage::Format_MonoLSB;
        FTransparentColor = mono ? QColor(Qt::white) : glyph.pixelColor(0, glyph.height() - 1);
        FTransparentColor.setAlpha(255);
        if (glyph.width() % glyph.height() == 0) {
            const int cells = glyph.width() / glyph.height();
            FNumGlyphs = cells > 4 || cells < 1 ? 1 : cells;
        }
    }
    Changed();
}

void TBtnGlyph::SetNumGlyphs(int value) {
    if (value == FNumGlyphs || value <= 0)
        return;
    ReleaseImages();
    FNumGlyphs = qMin(value, 4);
    Changed();
}

void TBtnGlyph::ReleaseImages() {
    for (int& index : FIndexs) {
        if (index != -1 && FGlyphList)
            FGlyphList->ReleaseImage(index);
        index = -1;
    }
    if (FGlyphList && gGlyphCache)
        gGlyphCache->ReleaseList(FGlyphList);
    FGlyphList = nullptr;
}

QImage TBtnGlyph::MakeImage(TButtonState state, int iw, int ih) const {
    int cell = int(state);
    if (cell >= FNumGlyphs)
        cell = 0;
    const QImage src = FOriginal.copy(cell * iw, 0, iw, ih).convertToFormat(QImage::Format_RGB32);
    const QRgb key = FTransparentColor.rgb() & 0xFFFFFF;
    auto is = [](QRgb px, QRgb rgb) { return (px & 0xFFFFFF) == rgb; };
    QImage out(iw, ih, QImage::Format_RGB32);
    // A glyph drawn for a high-density screen keeps its ratio: cells are cut and made in
    // device pixels and shown at the glyph's nominal size.
    const qreal ratio = FOriginal.devicePixelRatio();
    out.setDevicePixelRatio(ratio);
    switch (state) {
    case bsUp:
    case bsDown:
    case bsFlat:
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                const QRgb px = src.pixel(x, y);
                out.setPixel(x, y, state != bsFlat && is(px, key) ? FFace.rgb() : px);
            }
        return out;
    case bsDisabled:
        break;
    }
    if (FNumGlyphs > 1) {
        // The drawn disabled cell: white and grey become the system's edge colours.
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                const QRgb px = src.pixel(x, y);
                QRgb o = px;
                if (is(px, key))
                    o = FFace.rgb();
                else if (is(px, 0xFFFFFF))
                    o = FHighlight.rgb();
                else if (is(px, 0x808080))
                    o = FShadow.rgb();
                out.setPixel(x, y, o);
            }
        return out;
    }
    // Embossed from the glyph's shape: its dark pixels (black in a monochrome version in
    // which the transparent colour is white), stamped in the highlight colour one pixel
    // right and down (as many device pixels as the ratio), then in the shadow colour in place.
    out.fill(FFace);
    const int step = qMax(1, qRound(ratio));
    auto shape = [&](int x, int y) {
        const QRgb px = src.pixel(x, y);
        return !is(px, key) && qGray(px) < 128;
    };
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            if (shape(x, y) && x + step < iw && y + step < ih)
                out.setPixel(x + step, y + step, FHighlight.rgb());
    for (int y = 0; y < ih; ++y)
        for (int x = 0; x < iw; ++x)
            if (shape(x, y))
                out.setPixel(x, y, FShadow.rgb());
    return out;
}

int TBtnGlyph::MakeStateImage(TButtonState state) {
    if (state == bsDown && FNumGlyphs < 3)
        state = bsUp;
    if (FIndexs[state] != -1)
        return FIndexs[state];
    if (FOriginal.isNull() || FOriginal.width() == 0 || FOriginal.height() == 0)
        return -1;
    const int iw = FOriginal.width() / FNumGlyphs, ih = FOriginal.height();
    if (iw == 0)
        return -1;
    if (!FGlyphList)
        FGlyphList = SharedGlyphCache()->ListFor(iw, ih);
    const QImage image = MakeImage(state, iw, ih);
    FIndexs[state] = state == bsFlat ? FGlyphList->AddMaskedImage(image, FTransparentColor)
                                     : FGlyphList->AddImage(image);
    return FIndexs[state];
}

QRect TBtnGlyph::DrawContent(QPainter& p, const QRect& client, const QString& caption,
                             TButtonLayout layout, int margin, int spacing, TButtonState state) {
    const QColor fontColor = p.pen().color();
    QSize glyph(0, 0);
    if (!FOriginal.isNull()) {
        // Laid out at its nominal size: device pixels over the glyph's pixel ratio.
        const qreal ratio = FOriginal.devicePixelRatio();
        glyph = QSize(qRound(FOriginal.width() / FNumGlyphs / ratio),
                      qRound(FOriginal.height() / ratio));
    }
    QRect t(0, 0, client.width(), 0);
    if (!caption.isEmpty())
        DrawText(p, caption, t, DT_CALCRECT);
    else
        t = QRect(0, 0, 0, 0);
    const TContentLayout at = CalcContentLayout(client, glyph, t.size(), layout, margin, spacing);
    if (!FOriginal.isNull()) {
        const int index = MakeStateImage(state);
        if (FGlyphList)
            FGlyphList->Draw(p, index, at.GlyphPos);
    }
    QRect r = at.TextRect;
    if (state == bsDisabled) {
        QRect light = r.translated(1, 1);
        p.setPen(QColor(255, 255, 255));
        DrawText(p, caption, light, 0);
        p.setPen(QColor(128, 128, 128));
        DrawText(p, caption, r, 0);
    } else {
        p.setPen(fontColor);
        DrawText(p, caption, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return at.TextRect;
}

// ---- the button --------------------------------------------------------------------------

TPanelButton::TPanelButton(QWidget* parent)
    : QWidget(parent), FGlyph(std::make_unique<TBtnGlyph>()) {
    InstallPanelButtonAccessibility(); // read as a button named by its caption or hint
    resize(31, 31);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reached by Tab; a click leaves the focus where it was, as a tool bar button does.
    setFocusPolicy(Qt::TabFocus);
    FGlyph->SetColors(palette());
    FGlyph->OnChange = [this] { update(); };
}

TPanelButton::~TPanelButton() = default;

void TPanelButton::SetCaption(const QString& caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    UpdateShortcut();
    update();
}

void TPanelButton::SetGlyph(const QImage& glyph) {
    FGlyph->SetGlyph(glyph);
    update();
}

void TPanelButton::SetLayout(TButtonLayout value) {
    if (value == FLayout)
        return;
    FLayout = value;
    update();
}

void TPanelButton::SetMargin(int value) {
    if (value == FMargin || value < -1)
        return;
    FMargin = value;
    update();
}

void TPanelButton::SetNumGlyphs(int value) {
    if (value > 4)
        value = 4;
    if (value == FGlyph->NumGlyphs())
        return;
    FGlyph->SetNumGlyphs(value);
    update();
}

void TPanelButton::SetSpacing(int value) {
    if (value == FSpacing)
        return;
    FSpacing = value;
    update();
}

void TPanelButton::Click() {
    emit clicked();
}

void TPanelButton::paintEvent(QPaintEvent*) {
    if (!isEnabled()) {
        FState = bsDisabled;
        FTracking = false;
    } else if (FState == bsDisabled) {
        // Enabled again: framed only while the mouse is over the button.
        FState = FMouseInControl ? bsUp : bsFlat;
    }
    QPainter p(this);
    p.setFont(font());
    const SysColors sys = SysColors::From(palette());
    const int w = width(), h = height();
    p.fillRect(rect(), sys.BtnFace);
    if (FState == bsUp) {
        // Raised: dark outer edge right and bottom, highlight top and left inside it.
        p.fillRect(QRect(w - 1, 0, 1, h), sys.DkShadow3D);
        p.fillRect(QRect(0, h - 1, w, 1), sys.DkShadow3D);
        p.fillRect(QRect(0, 0, 1, h - 1), sys.BtnHighlight);
        p.fillRect(QRect(0, 0, w - 1, 1), sys.BtnHighlight);
    } else if (FState == bsDown) {
        // Sunken: dark edge top and left, highlight right and bottom.
        p.fillRect(QRect(w - 1, 0, 1, h), sys.BtnHighlight);
        p.fillRect(QRect(0, h - 1, w, 1), sys.BtnHighlight);
        p.fillRect(QRect(0, 0, 1, h - 1), sys.DkShadow3D);
        p.fillRect(QRect(0, 0, w - 1, 1), sys.DkShadow3D);
    }
    const QRect client = FState == bsDown ? QRect(QPoint(2, 2), QPoint(w - 1, h - 1)) : rect();
    p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    FGlyph->DrawContent(p, client, FCaption, FLayout, FMargin, FSpacing, FState);
    if (hasFocus()) {
        // The focus mark: a dotted frame inside the edge.
        QPen pen(palette().color(QPalette::Active, QPalette::ButtonText));
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void TPanelButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        mods == Qt::NoModifier) {
        if (isEnabled())
            Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TPanelButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void TPanelButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

void TPanelButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    FMouseInControl = true;
    FPressedInside = FTracking;
    FState = FTracking ? bsDown : bsUp;
    update();
}

void TPanelButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    FMouseInControl = false;
    FTracking = FPressedInside;
    FPressedInside = false;
    FState = bsFlat;
    update();
}

void TPanelButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    if (!FTracking) {
        FState = bsDown;
        repaint();
    }
    FTracking = true;
    FPressedInside = true;
}

void TPanelButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!FTracking)
        return;
    const QPoint at = event->position().toPoint();
    TButtonState state = bsFlat;
    if (at.x() > 0 && at.x() < width() && at.y() > 0 && at.y() < height())
        state = FPressedInside ? bsDown : bsUp;
    if (state != FState) {
        FState = state;
        repaint();
    }
}

void TPanelButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!FTracking)
        return;
    FTracking = false;
    FPressedInside = false;
    const QPoint at = event->position().toPoint();
    const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() <= height();
    FState = inside ? bsUp : bsFlat;
    QPointer<TPanelButton> alive(this);
    if (inside)
        Click();
    if (alive)
        repaint();
}

void TPanelButton::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
        FGlyph->MakeStateImage(isEnabled() ? bsUp : bsDisabled);
        update();
        break;
    case QEvent::FontChange:
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        FGlyph->ReleaseImages();
        FGlyph->SetColors(palette());
        FGlyph->MakeStateImage(FState);
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TPanelButton::UpdateShortcut() {
    if (FShortcutId != 0) {
        releaseShortcut(FShortcutId);
        FShortcutId = 0;
    }
    const QKeySequence key = QKeySequence::mnemonic(FCaption);
    if (!key.isEmpty())
        FShortcutId = grabShortcut(key);
}

bool TPanelButton::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        Click();
        return true;
    }
    return QWidget::event(event);
}

} // namespace quorix
