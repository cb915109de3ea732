// The shadow label: THSLabel draws its caption twice, a one-pixel shadow in ShadowColor and
// the text in the font colour, for an embossed or raised look.
#pragma once

#include "components/CustomLabel.h"

namespace quorix {

// The label THSLabel stands on: a label with a black font whose disabled text is drawn in
// the system's grey-text colour.
class TtesLabel : public TCustomLabel {
    Q_OBJECT

public:
    explicit TtesLabel(QWidget* parent = nullptr);

protected:
    void DoDrawText(QPainter& p, QRect& r, unsigned flags) override;
    // Whether and how the caption's shadow copy is drawn (none here).
    virtual bool ShadowOn() const { return false; }
    virtual bool ShadowDownOn() const { return false; }
    virtual QColor ShadowColorValue() const { return Qt::white; }
};

class THSLabel : public TtesLabel {
    Q_OBJECT
    Q_PROPERTY(bool Shadow READ Shadow WRITE SetShadow)
    Q_PROPERTY(bool Shadowdown READ Shadowdown WRITE SetShadowdown)
    Q_PROPERTY(QColor ShadowColor READ ShadowColor WRITE SetShadowColor)

public:
    explicit THSLabel(QWidget* parent = nullptr);

    bool Shadow() const { return FShadow; }
    void SetShadow(bool value);
    // true: the shadow lies one pixel right of and below the text; false: left and above.
    bool Shadowdown() const { return FShadowdown; }
    void SetShadowdown(bool value);
    QColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(const QColor& color);

protected:
    bool ShadowOn() const override { return FShadow; }
    bool ShadowDownOn() const override { return FShadowdown; }
    QColor ShadowColorValue() const override { return FShadowColor; }

private:
    bool FShadow = false;
    bool FShadowdown = false;
    QColor FShadowColor = Qt::white;
};

} // namespace quorix
