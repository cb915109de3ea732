#include "components/hspanel.h"

#include "components/CustomLabel.h"
#include "components/PanelButtonAccessible.h"
#include "components/TextDraw.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace quorix {

TtesPanel::TtesPanel(QWidget* parent) : QWidget(parent) {
    InstallPanelButtonAccessibility(); // read as a label named by its caption
    FColor = palette().color(QPalette::Button);
    resize(185, 41);
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyColorToPalette();
    Realign();
}

void TtesPanel::SetCaption(const QString& caption) {
    if (caption == FCaption)
        return;
    FCaption = caption;
    RequestRepaint();
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

// The alignment, bevel and border setters realign and repaint even for an unchanged value.
void TtesPanel::SetAlignment(TAlignment value) {
    FAlignment = value;
    RequestRepaint();
}

void TtesPanel::SetBevelInner(TBevelCut value) {
    FBevelInner = value;
    Realign();
    RequestRepaint();
}

void TtesPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    Realign();
    RequestRepaint();
}

void TtesPanel::SetBevelWidth(int value) {
    FBevelWidth = qMax(value, 1);
    Realign();
    RequestRepaint();
}

void TtesPanel::SetBorderWidth(int value) {
    FBorderWidth = qMax(value, 0);
    Realign();
    RequestRepaint();
}

void TtesPanel::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle)
        return;
    FBorderStyle = value;
    Realign();
    RequestRepaint();
}

void TtesPanel::SetCtl3D(bool value) {
    if (value == FCtl3D)
        return;
    FCtl3D = value;
    if (FBorderStyle == bsSingle) {
        Realign();
        RequestRepaint();
    }
}

QColor TtesPanel::Color() const {
    if (FParentColor && parentWidget())
        return parentWidget()->palette().color(QPalette::Window);
    return FColor;
}

void TtesPanel::SetColor(const QColor& color) {
    if (!FParentColor && color == FColor)
        return;
    FColor = color;
    FParentColor = false;
    ApplyColorToPalette();
    RequestRepaint();
}

void TtesPanel::SetParentColor(bool value) {
    if (value == FParentColor)
        return;
    FParentColor = value;
    ApplyColorToPalette();
    RequestRepaint();
}

void TtesPanel::ApplyColorToPalette() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Color());
    setPalette(pal);
}

void TtesPanel::SetFontColor(const QColor& color) {
    if (color == FFontColor)
        return;
    FFontColor = color;
    RequestRepaint();
}

int TtesPanel::BorderInset() const {
    if (FBorderStyle != bsSingle)
        return 0;
    return FCtl3D ? 2 : 1; // a sunken client edge, or a thin line
}

QRect TtesPanel::ClientRect() const {
    const int n = BorderInset();
    return rect().adjusted(n, n, -n, -n);
}

void TtesPanel::Realign() {
    int m = BorderInset() + FBorderWidth;
    if (FBevelOuter != bvNone)
        m += FBevelWidth;
    if (FBevelInner != bvNone)
        m += FBevelWidth;
    setContentsMargins(m, m, m, m);
}

void TtesPanel::RequestRepaint() {
    update();
}

void TtesPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const SysColors sys = SysColors::From(palette());
    const QColor color = Color();
    if (FBorderStyle == bsSingle) {
        QRect outer = rect();
        if (FCtl3D) {
            Frame3D(p, outer, sys.BtnShadow, sys.BtnHighlight, 1);
            Frame3D(p, outer, sys.DkShadow3D, sys.Light3D, 1);
        } else {
            Frame3D(p, outer, Qt::black, Qt::black, 1);
        }
    }
    QRect r = ClientRect();
    auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        QColor top = sys.BtnHighlight, bottom = sys.BtnShadow;
        if (cut == bvLowered)
            std::swap(top, bottom);
        else if (cut == bvSpace)
            top = bottom = color;
        Frame3D(p, r, top, bottom, FBevelWidth);
    };
    bevel(FBevelOuter);
    Frame3D(p, r, color, color, FBorderWidth);
    bevel(FBevelInner);
    p.fillRect(r, color);

    p.setFont(font());
    const int h = QFontMetrics(font(), this).height(); // the height of "W"
    r.setTop((r.top() + r.bottom() + 1 - h) / 2);
    r.setHeight(h);
    const unsigned flags = DT_EXPANDTABS | DT_VCENTER | AlignmentFlag(FAlignment);
    DrawShadowedText(p, FCaption, r, flags, FFontColor, ShadowOn(), ShadowDownOn(),
                     ShadowColorValue());
}

void TtesPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    RequestRepaint();
    emit resized();
}

void TtesPanel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TtesPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

THSPanel::THSPanel(QWidget* parent) : TtesPanel(parent) {}

void THSPanel::SetShadow(bool value) {
    if (value == FShadow)
        return;
    FShadow = value;
    RequestRepaint();
}

void THSPanel::SetShadowdown(bool value) {
    if (value == FShadowdown)
        return;
    FShadowdown = value;
    RequestRepaint();
}

void THSPanel::SetShadowColor(const QColor& color) {
    if (color == FShadowColor)
        return;
    FShadowColor = color;
    RequestRepaint();
}

} // namespace quorix
