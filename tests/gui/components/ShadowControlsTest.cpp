// The shadow label and the shadow panel.
#include "ComponentsTestSupport.h"
#include "components/TextDraw.h"
#include "components/hslabel.h"
#include "components/hspanel.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

namespace quorix::test {

namespace {

const QColor kFace(160, 160, 160);
const QColor kShadow(255, 0, 0);

// A label drawing "Hg" in black on grey with a crisp font.
std::unique_ptr<THSLabel> MakeLabel() {
    auto label = std::make_unique<THSLabel>();
    label->setFont(CrispFont(20));
    label->SetColor(kFace);
    label->SetCaption("Hg");
    label->SetShadowColor(kShadow);
    return label;
}

// Counts the panel's realign and repaint requests.
class CountingPanel : public THSPanel {
public:
    int realigns = 0, repaints = 0;

protected:
    void Realign() override {
        ++realigns;
        THSPanel::Realign();
    }
    void RequestRepaint() override {
        ++repaints;
        THSPanel::RequestRepaint();
    }
};

} // namespace

class ShadowControlsTest : public QObject {
    Q_OBJECT

private slots:
    void labelPublishesItsDefaults() {
        THSLabel label;
        QCOMPARE(label.size(), QSize(65, 17));
        QCOMPARE(label.property("Shadow").toBool(), false);
        QCOMPARE(label.property("Shadowdown").toBool(), false);
        QCOMPARE(label.property("ShadowColor").value<QColor>(), QColor(Qt::white));
        QCOMPARE(label.property("Alignment").value<TAlignment>(), taLeftJustify);
        QCOMPARE(label.property("AutoSize").toBool(), true);
        QCOMPARE(label.property("ShowAccelChar").toBool(), true);
        QCOMPARE(label.property("Transparent").toBool(), false);
        QCOMPARE(label.property("WordWrap").toBool(), false);
        QCOMPARE(label.property("FontColor").value<QColor>(), QColor(Qt::black));
        QVERIFY(label.setProperty("Alignment", "taCenter"));
        QCOMPARE(label.Alignment(), taCenter);
    }

    void shadowLiesOnePixelDownRightOrUpLeft_data() {
        QTest::addColumn<bool>("down");
        QTest::newRow("Shadowdown") << true;
        QTest::newRow("up-left") << false;
    }
    void shadowLiesOnePixelDownRightOrUpLeft() {
        QFETCH(bool, down);
        auto label = MakeLabel();
        const PixelSet plain = PixelsOf(Render(label.get()), Qt::black);
        QVERIFY(plain.size() > 20);
        label->SetShadow(true);
        label->SetShadowdown(down);
        const QImage image = Render(label.get());
        // The caption stays in place; the shadow shows where the moved copy is not covered.
        QCOMPARE(PixelsOf(image, Qt::black), plain);
        const int d = down ? 1 : -1;
        QCOMPARE(PixelsOf(image, kShadow), Minus(Shifted(plain, d, d, image.size()), plain));
    }

    void disabledLabelDrawsGreyTextAndItsShadow() {
        auto label = MakeLabel();
        const PixelSet plain = PixelsOf(Render(label.get()), Qt::black);
        label->SetShadow(true);
        label->SetShadowdown(true);
        label->setEnabled(false);
        const QImage image = Render(label.get());
        const QColor grey = SysColors::From(label->palette()).GrayText;
        QCOMPARE(PixelsOf(image, grey), plain);
        QCOMPARE(PixelsOf(image, kShadow), Minus(Shifted(plain, 1, 1, image.size()), plain));
    }

    void transparentLabelDrawsOnlyTheText() {
        QWidget parent;
        parent.resize(100, 40);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(0, 0, 255));
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        auto* label = new THSLabel(&parent);
        label->setFont(CrispFont(20));
        label->SetColor(kFace);
        label->SetTransparent(true);
        label->SetShadow(true);
        label->SetShadowColor(kShadow);
        label->SetCaption("Hg");
        const QImage image = Render(&parent);
        QVERIFY(PixelsOf(image, kFace).empty());
        QVERIFY(!PixelsOf(image, Qt::black).empty());
        QVERIFY(!PixelsOf(image, kShadow).empty());
        QCOMPARE(Px(image, label->width() - 1, label->height() - 1), Rgb(QColor(0, 0, 255)));
    }

    void autoSizeFollowsTheCaption() {
        QWidget parent;
        auto* label = new THSLabel(&parent);
        label->setFont(CrispFont(20));
        const QFontMetrics fm(label->font(), label);
        label->SetCaption("x");
        label->SetCaption(""); // an empty caption is one space wide
        QCOMPARE(label->width(), fm.horizontalAdvance(' '));
        QVERIFY(label->height() >= fm.height() && label->height() <= fm.lineSpacing() + 1);
        label->SetCaption("&"); // a lone accelerator mark too
        QCOMPARE(label->width(), fm.horizontalAdvance(' '));

        // A right-aligned label keeps its right edge.
        label->SetAlignment(taRightJustify);
        label->SetCaption("abc");
        label->move(200, 10);
        const int right = label->geometry().right();
        label->SetCaption("a much longer caption");
        QCOMPARE(label->geometry().right(), right);
        QCOMPARE(label->width(), fm.horizontalAdvance("a much longer caption"));

        // Without AutoSize the size stays; word wrap breaks at the current width.
        label->SetAlignment(taLeftJustify);
        label->SetAutoSize(false);
        label->resize(80, 20);
        label->SetCaption("one two three four five six");
        QCOMPARE(label->size(), QSize(80, 20));
        label->SetWordWrap(true);
        label->SetAutoSize(true);
        QVERIFY(label->height() >= 3 * fm.height());
        QVERIFY(label->width() <= 80);
    }

    void accelCharMovesFocusToFocusControl() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->move(0, 40);
        auto* other = new QLineEdit(&window);
        other->move(0, 80);
        auto* label = new THSLabel(&window);
        label->SetCaption("&Name");
        label->SetFocusControl(edit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(edit->hasFocus());

        // Without ShowAccelChar "&" is an ordinary character and there is no accelerator.
        other->setFocus();
        label->SetShowAccelChar(false);
        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
        QVERIFY(other->hasFocus());

        // The reference is cleared when FocusControl goes away.
        label->SetShowAccelChar(true);
        delete edit;
        QCOMPARE(label->FocusControl(), nullptr);
        QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier); // nothing to move to
    }

    void panelPublishesItsDefaults() {
        THSPanel panel;
        QCOMPARE(panel.size(), QSize(185, 41));
        QCOMPARE(panel.Alignment(), taCenter);
        QCOMPARE(panel.BevelInner(), bvNone);
        QCOMPARE(panel.BevelOuter(), bvRaised);
        QCOMPARE(panel.BevelWidth(), 1);
        QCOMPARE(panel.BorderWidth(), 0);
        QCOMPARE(panel.BorderStyle(), bsNone);
        QCOMPARE(panel.Color(), panel.palette().color(QPalette::Button));
        QCOMPARE(panel.property("ShadowColor").value<QColor>(), QColor(Qt::white));
        QCOMPARE(panel.FontColor(), QColor(Qt::black));
        QCOMPARE(panel.contentsMargins(), QMargins(1, 1, 1, 1));
    }

    void panelDrawsARaisedRingOutsideALoweredRing() {
        THSPanel panel;
        panel.resize(40, 30);
        panel.SetBevelOuter(bvRaised);
        panel.SetBevelInner(bvLowered);
        panel.SetBevelWidth(2);
        const QImage image = Render(&panel);
        const SysColors sys = SysColors::From(panel.palette());
        const int w = 40, h = 30, y = 15, x = 20;
        const QColor light = sys.BtnHighlight, dark = sys.BtnShadow;
        // Left and top: two light pixels outside, two dark inside.
        QCOMPARE(Px(image, 0, y), Rgb(light));
        QCOMPARE(Px(image, 1, y), Rgb(light));
        QCOMPARE(Px(image, 2, y), Rgb(dark));
        QCOMPARE(Px(image, 3, y), Rgb(dark));
        QCOMPARE(Px(image, x, 1), Rgb(light));
        QCOMPARE(Px(image, x, 3), Rgb(dark));
        // Right and bottom: the reverse.
        QCOMPARE(Px(image, w - 1, y), Rgb(dark));
        QCOMPARE(Px(image, w - 2, y), Rgb(dark));
        QCOMPARE(Px(image, w - 3, y), Rgb(light));
        QCOMPARE(Px(image, w - 4, y), Rgb(light));
        QCOMPARE(Px(image, x, h - 1), Rgb(dark));
        QCOMPARE(Px(image, x, h - 4), Rgb(light));
        // The frame's corners: top-right and bottom-left belong to the bottom colour.
        QCOMPARE(Px(image, w - 1, 0), Rgb(dark));
        QCOMPARE(Px(image, 0, h - 1), Rgb(dark));
        QCOMPARE(Px(image, x, y), Rgb(panel.Color()));
        QCOMPARE(panel.contentsMargins(), QMargins(4, 4, 4, 4));
    }

    void panelCaptionIsCentredByTheHeightOfWWithItsShadow() {
        THSPanel panel;
        panel.resize(120, 41);
        panel.setFont(CrispFont(16));
        panel.SetCaption("WH");
        const QImage plainImage = Render(&panel);
        const PixelSet plain = PixelsOf(plainImage, Qt::black);
        QVERIFY(!plain.empty());
        // The text lies within the line of height H centred in the inner rectangle.
        const int hw = QFontMetrics(panel.font(), &panel).height();
        const int top = (1 + 40 - hw) / 2;
        for (auto [x, y] : plain)
            QVERIFY(y >= top && y < top + hw);
        panel.SetShadow(true);
        panel.SetShadowColor(kShadow);
        const QImage image = Render(&panel);
        QCOMPARE(PixelsOf(image, Qt::black), plain);
        QCOMPARE(PixelsOf(image, kShadow), Minus(Shifted(plain, -1, -1, image.size()), plain));
    }

    void panelSettersRealignAndRepaintEvenWhenUnchanged() {
        CountingPanel panel;
        panel.SetBevelWidth(1);
        QCOMPARE(panel.realigns, 1);
        QCOMPARE(panel.repaints, 1);
        panel.SetBevelWidth(1);
        panel.SetBevelOuter(bvRaised);
        panel.SetBevelInner(bvNone);
        panel.SetBorderWidth(0);
        QCOMPARE(panel.realigns, 5);
        QCOMPARE(panel.repaints, 5);
        panel.SetAlignment(taCenter); // repaints, no realign
        QCOMPARE(panel.realigns, 5);
        QCOMPARE(panel.repaints, 6);
        panel.SetShadow(false); // unchanged: nothing
        QCOMPARE(panel.repaints, 6);
        panel.SetBorderWidth(3);
        panel.SetBevelInner(bvLowered);
        QCOMPARE(panel.contentsMargins(), QMargins(5, 5, 5, 5));
        panel.SetBorderStyle(bsSingle); // a sunken client edge of two pixels
        QCOMPARE(panel.contentsMargins(), QMargins(7, 7, 7, 7));
        QCOMPARE(panel.ClientRect(), QRect(2, 2, 181, 37));
    }
};

static const bool registered = RegisterTestClass<ShadowControlsTest>();

} // namespace quorix::test

#include "ShadowControlsTest.moc"
