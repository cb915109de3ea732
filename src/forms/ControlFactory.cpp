#include "forms/ControlFactory.h"

#include "components/Exlabl3D.h"
#include "components/Fonts.h"
#include "components/PnlBtn.h"
#include "components/hslabel.h"
#include "components/hspanel.h"
#include "resources/Resources.h"

#include <QImage>

namespace quorix {

QFont FormFont(const QString& designName, int pixelSize, bool bold, bool italic) {
    return PixelFont(designName, pixelSize, bold, italic);
}

namespace {

const char* GlyphPath(Glyph glyph) {
    switch (glyph) {
    case Glyph::None:
        return nullptr;
    case Glyph::Exit:
        return res::kGlyphExit;
    case Glyph::Minimize:
        return res::kGlyphMinimize;
    case Glyph::Open:
        return res::kGlyphFileSelect;
    case Glyph::SaveAs:
        return res::kGlyphFileSaving;
    case Glyph::NewFile:
        return res::kGlyphNewFile;
    case Glyph::Register:
        return res::kGlyphNewRegist;
    case Glyph::Search:
        return res::kGlyphSearch;
    case Glyph::Option:
        return res::kGlyphOption;
    case Glyph::Help:
        return res::kGlyphHelp;
    case Glyph::Edit:
        return res::kGlyphEdit;
    case Glyph::BulkRegister:
        return res::kGlyphAllRegist;
    }
    return nullptr;
}

} // namespace

TPanelButton* MakePanelButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint, const QRect& geometry, Glyph glyph,
                              std::function<void()> onClick, const QFont* font,
                              const QColor& fontColor) {
    auto* b = new TPanelButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setToolTip(hint);
    if (const char* path = GlyphPath(glyph)) {
        b->SetGlyph(res::ArtworkImage(path));
        b->SetNumGlyphs(2);
    }
    if (font)
        b->setFont(*font);
    QPalette pal = b->palette();
    pal.setColor(QPalette::WindowText, fontColor);
    pal.setColor(QPalette::ButtonText, fontColor);
    b->setPalette(pal);
    b->setGeometry(geometry);
    if (onClick)
        QObject::connect(b, &TPanelButton::clicked, b, [f = std::move(onClick)] { f(); });
    return b;
}

TExLabel* MakeExLabel(QWidget* parent, const char* name, const QString& caption,
                      const QRect& geometry) {
    auto* l = new TExLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 16, true));
    l->SetAutoSize(false);
    l->SetBackFont(QColor(0, 0, 128));
    l->SetFont3D(true);
    l->SetDrawOutLine(true);
    l->SetLabelType(lbCircle);
    l->SetFontDepth(3);
    l->SetEdgeDepth(10);
    l->SetOutLineColor(QColor(0, 255, 255));
    l->SetAlignment(taCenter);
    l->SetColor(QColor(0, 128, 128));
    l->SetFontColor(QColor(255, 255, 0));
    l->SetCaption(caption);
    l->setGeometry(geometry);
    return l;
}

THSLabel* MakeHSLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                      const QColor& color, const QRect& geometry) {
    auto* l = new THSLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->SetAutoSize(false);
    l->SetFontColor(color);
    l->SetShadow(true);
    l->SetCaption(caption);
    l->setGeometry(geometry);
    return l;
}

THSPanel* MakeHSPanel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                      const QColor& color, const QColor& background, const QRect& geometry) {
    auto* p = new THSPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFont(font);
    p->SetColor(background);
    p->SetFontColor(color);
    p->SetBevelOuter(bvRaised);
    p->SetShadow(true);
    p->SetCaption(caption);
    p->setGeometry(geometry);
    return p;
}

} // namespace quorix
