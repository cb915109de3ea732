#include "components/CustomLabel.h"

#include "components/PanelButtonAccessible.h"
#include "components/TextDraw.h"

#include <QAccessible>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>

namespace quorix {

unsigned AlignmentFlag(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    case taLeftJustify:
        break;
    }
    return DT_LEFT;
}

TCustomLabel::TCustomLabel(QWidget* parent) : QWidget(parent) {
    InstallPanelButtonAccessibility(); // read as a label named by its caption
    resize(65, 17);
    UpdateOpaque();
}

TCustomLabel::~TCustomLabel() = default;

void TCustomLabel::SetCaption(const QString& caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    UpdateShortcut();
    RequestRepaint();
    AdjustBounds();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (value == FAlignment)
        return;
    FAlignment = value;
    RequestRepaint();
}

void TCustomLabel::SetAutoSize(bool value) {
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (value == FWordWrap)
        return;
    FWordWrap = value;
    AdjustBounds();
    RequestRepaint(); // the text is laid out anew even when the size stays
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (value == FShowAccelChar)
        return;
    FShowAccelChar = value;
    UpdateShortcut();
    RequestRepaint();
}

void TCustomLabel::SetTransparent(bool value) {
    if (value == FTransparent)
        return;
    FTransparent = value;
    UpdateOpaque();
    RequestRepaint();
}

void TCustomLabel::SetFocusControl(QWidget* control) {
    FFocusControl = control;
    UpdateShortcut();
}

QColor TCustomLabel::Color() const {
    return FParentColor ? palette().color(QPalette::Window) : FColor;
}

void TCustomLabel::SetColor(const QColor& color) {
    if (!FParentColor && color == FColor)
        return;
    FColor = color;
    FParentColor = false;
    RequestRepaint();
}

void TCustomLabel::SetParentColor(bool value) {
    if (value == FParentColor)
        return;
    if (!value)
        FColor = Color();
    FParentColor = value;
    RequestRepaint();
}

void TCustomLabel::SetFontColor(const QColor& color) {
    if (color == FFontColor)
        return;
    FFontColor = color;
    RequestRepaint();
}

QString TCustomLabel::GetLabelText() const {
    return FCaption;
}

QString TCustomLabel::TextForMeasure(const QString& text) const {
    if (text.isEmpty() || (FShowAccelChar && text == QLatin1String("&")))
        return text + QLatin1Char(' ');
    return text;
}

void TCustomLabel::DoDrawText(QPainter& p, QRect& r, unsigned flags) {
    QString text = GetLabelText();
    if (flags & DT_CALCRECT)
        text = TextForMeasure(text);
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    p.setFont(font());
    if (!isEnabled()) {
        // Engraved: a light copy down-right, the text itself in the shadow colour.
        const SysColors sys = SysColors::From(palette());
        QRect light = r.translated(1, 1);
        p.setPen(sys.BtnHighlight);
        DrawText(p, text, light, flags);
        p.setPen(sys.BtnShadow);
    } else {
        p.setPen(FFontColor);
    }
    DrawText(p, text, r, flags);
}

void TCustomLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), Color());
    QRect r = rect();
    unsigned flags = DT_EXPANDTABS | AlignmentFlag(FAlignment);
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    DoDrawText(p, r, flags);
}

void TCustomLabel::AdjustBounds() {
    if (!FAutoSize)
        return;
    // Measure as on the screen: an image with the widget's resolution stands in for it.
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    device.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
    QPainter p(&device);
    QRect r(0, 0, width(), height());
    unsigned flags = DT_EXPANDTABS | DT_CALCRECT;
    if (FWordWrap)
        flags |= DT_WORDBREAK;
    DoDrawText(p, r, flags);
    p.end();
    int left = x();
    if (FAlignment == taRightJustify)
        left += width() - r.width();
    setGeometry(left, y(), r.width(), r.height());
    updateGeometry();
}

QSize TCustomLabel::sizeHint() const {
    return size();
}

void TCustomLabel::UpdateOpaque() {
    setAttribute(Qt::WA_OpaquePaintEvent, PaintsOpaque());
}

void TCustomLabel::RequestRepaint() {
    update();
}

void TCustomLabel::RequestParentRepaint() {
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
}

void TCustomLabel::UpdateShortcut() {
    if (FShortcutId != 0) {
        releaseShortcut(FShortcutId);
        FShortcutId = 0;
    }
    if (!FShowAccelChar || !FFocusControl)
        return;
    const QKeySequence key = QKeySequence::mnemonic(FCaption);
    if (!key.isEmpty())
        FShortcutId = grabShortcut(key);
}

bool TCustomLabel::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        QWidget* target = FFocusControl;
        // The accelerator moves the focus when the target can take it.
        if (isEnabled() && target && target->isEnabled() && target->isVisible() &&
            target->focusPolicy() != Qt::NoFocus) {
            target->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QWidget::event(event);
    }
    return QWidget::event(event);
}

void TCustomLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        AdjustBounds();
        RequestRepaint();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        RequestRepaint();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TCustomLabel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TCustomLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace quorix
