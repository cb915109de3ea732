#include "forms/ControlFactory.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace quorix {

QFont FormFont(const QString& designName, int pixelSize, bool bold, bool italic) {
    QString family = designName;
    if (designName == QStringLiteral("ＭＳ ゴシック"))
        family = QStringLiteral("IPAGothic");
    else if (designName == QStringLiteral("ＭＳ Ｐゴシック"))
        family = QStringLiteral("IPAPGothic");
    else if (designName == QStringLiteral("Arial"))
        family = QStringLiteral("Liberation Sans");
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

namespace {

QIcon GlyphIcon(Glyph glyph) {
    QStyle* style = QApplication::style();
    switch (glyph) {
    case Glyph::None:
        return {};
    case Glyph::Exit:
        return style->standardIcon(QStyle::SP_DialogCloseButton);
    case Glyph::Minimize:
        return style->standardIcon(QStyle::SP_TitleBarMinButton);
    case Glyph::Open:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    case Glyph::SaveAs:
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    case Glyph::NewFile:
        return style->standardIcon(QStyle::SP_FileIcon);
    case Glyph::Register:
        return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    case Glyph::Search:
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case Glyph::Option:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case Glyph::Help:
        return style->standardIcon(QStyle::SP_DialogHelpButton);
    case Glyph::Edit:
        return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case Glyph::BulkRegister:
        return style->standardIcon(QStyle::SP_DialogApplyButton);
    }
    return {};
}

} // namespace

QWidget* MakePanelButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint, const QRect& geometry, Glyph glyph,
                         std::function<void()> onClick, const QFont* font,
                         const QColor& fontColor) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setText(caption);
    b->setToolTip(hint);
    const QIcon icon = GlyphIcon(glyph);
    if (!icon.isNull()) {
        b->setIcon(icon);
        b->setIconSize(QSize(16, 16));
    }
    b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                          : icon.isNull()   ? Qt::ToolButtonTextOnly
                                            : Qt::ToolButtonTextBesideIcon);
    if (font)
        b->setFont(*font);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, fontColor);
    b->setPalette(pal);
    b->setGeometry(geometry);
    if (onClick)
        QObject::connect(b, &QToolButton::clicked, b, [f = std::move(onClick)] { f(); });
    return b;
}

QWidget* MakeExLabel(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(FormFont(QStringLiteral("ＭＳ Ｐゴシック"), 16, true));
    l->setStyleSheet(QStringLiteral("QLabel { background: teal; color: yellow;"
                                    " border: 1px solid aqua; border-radius: %1px; }")
                         .arg(geometry.height() / 2));
    l->setGeometry(geometry);
    return l;
}

QWidget* MakeHSLabel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                     const QColor& color, const QRect& geometry) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setGeometry(geometry);
    return l;
}

QWidget* MakeHSPanel(QWidget* parent, const char* name, const QString& caption, const QFont& font,
                     const QColor& color, const QColor& background, const QRect& geometry) {
    auto* p = new QLabel(caption, parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setAlignment(Qt::AlignCenter);
    p->setFont(font);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, background);
    p->setPalette(pal);
    p->setGeometry(geometry);
    return p;
}

} // namespace quorix
