// The 3D outlined label.
#include "ComponentsTestSupport.h"
#include "components/Exlabl3D.h"

#include <QTest>

namespace quorix::test {

namespace {

const QColor kParent(255, 0, 0);
const QColor kTeal(0, 128, 128);
const QColor kAqua(0, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

// A parent filled with red holding one label of 120 x 24 at (10, 10).
struct Scene {
    QWidget parent;
    TExLabel* label;
    Scene() {
        parent.resize(140, 44);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, kParent);
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
        label = new TExLabel(&parent);
        label->SetAutoSize(false);
        label->setGeometry(10, 10, 120, 24);
        label->SetColor(kTeal);
        label->SetFontColor(kYellow);
        label->SetBackFont(kNavy);
        label->SetAlignment(taCenter);
        label->setFont(CrispFont(16));
    }
    QImage Image() { return Render(label); }
    QImage ParentImage() { return Render(&parent); }
};

// Counts the label's repaint requests and those of the parent's area.
class CountingExLabel : public TExLabel {
public:
    int repaints = 0, parentRepaints = 0;

protected:
    void RequestRepaint() override {
        ++repaints;
        TExLabel::RequestRepaint();
    }
    void RequestParentRepaint() override {
        ++parentRepaints;
        TExLabel::RequestParentRepaint();
    }
};

} // namespace

class ExLabelTest : public QObject {
    Q_OBJECT

private slots:
    void publishesItsInitialValues() {
        TExLabel label;
        QCOMPARE(label.BackFont(), QColor(255, 255, 0));
        QCOMPARE(label.Style3D(), bsLowered);
        QCOMPARE(label.Font3D(), false);
        QCOMPARE(label.DrawOutLine(), false);
        QCOMPARE(label.LabelType(), lbRectangle);
        QCOMPARE(label.FontDepth(), 1);
        QCOMPARE(label.EdgeDepth(), 10);
        QCOMPARE(label.OutLineColor(), QColor(Qt::black));
        QCOMPARE(label.size(), QSize(65, 17));
        QVERIFY(label.setProperty("LabelType", "lbRoundRect"));
        QCOMPARE(label.LabelType(), lbRoundRect);
    }

    void shapesShowTheParentOutsideThem() {
        Scene s;
        s.label->SetDrawOutLine(true);
        s.label->SetOutLineColor(kAqua);
        // Rectangle: the corners are the outline.
        QImage image = s.ParentImage();
        QCOMPARE(Px(image, 10, 10), Rgb(kAqua));
        QCOMPARE(Px(image, 129, 33), Rgb(kAqua));
        // Switching to an ellipse leaves the corners showing the parent.
        s.label->SetLabelType(lbCircle);
        QVERIFY(!s.label->testAttribute(Qt::WA_OpaquePaintEvent));
        image = s.ParentImage();
        for (QPoint corner : {QPoint(10, 10), QPoint(129, 10), QPoint(10, 33), QPoint(129, 33)})
            QCOMPARE(Px(image, corner), Rgb(kParent));
        QVERIFY(Near(Px(image, 70, 10), kAqua));     // the flat ellipse touches the top edge
        QVERIFY(Near(Px(image, 10, 22), kAqua, 32)); // ...and the left one (antialiased)
        QCOMPARE(Px(image, 30, 22), Rgb(kTeal));
        // A rounded rectangle: corners show the parent, the edges' middles do not.
        s.label->SetLabelType(lbRoundRect);
        image = s.ParentImage();
        QCOMPARE(Px(image, 10, 10), Rgb(kParent));
        QVERIFY(Near(Px(image, 70, 10), kAqua));
        QCOMPARE(Px(image, 15, 20), Rgb(kTeal));
    }

    void withoutOutlineTheShapeHasNoVisibleEdge() {
        Scene s;
        s.label->SetLabelType(lbCircle);
        const QImage image = s.ParentImage();
        QVERIFY(Near(Px(image, 70, 10), kTeal));
        QVERIFY(PixelsOf(image, kAqua).empty());
        QVERIFY(PixelsOf(image, Qt::black).empty());
    }

    void transparentLabelPaintsNoShape() {
        Scene s;
        s.label->SetDrawOutLine(true);
        s.label->SetOutLineColor(kAqua);
        s.label->SetTransparent(true);
        s.label->SetCaption("Hg");
        const QImage image = s.ParentImage();
        QVERIFY(PixelsOf(image, kTeal).empty());
        QVERIFY(PixelsOf(image, kAqua).empty());
        QVERIFY(!PixelsOf(image, kYellow).empty());
    }

    void backCopyLiesFontDepthAway_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("depth");
        QTest::newRow("lowered 3") << int(bsLowered) << 3;
        QTest::newRow("raised 3") << int(bsRaised) << 3;
        QTest::newRow("lowered 1") << int(bsLowered) << 1;
        QTest::newRow("depth 0: under the front") << int(bsLowered) << 0;
    }
    void backCopyLiesFontDepthAway() {
        QFETCH(int, style);
        QFETCH(int, depth);
        Scene s;
        s.label->SetCaption("Hg");
        const PixelSet front = PixelsOf(s.Image(), kYellow);
        QVERIFY(front.size() > 20);
        s.label->SetFont3D(true);
        s.label->SetStyle3D(TStyle3D(style));
        s.label->SetFontDepth(depth);
        const QImage image = s.Image();
        QCOMPARE(PixelsOf(image, kYellow), front);
        const int d = style == bsLowered ? depth : -depth;
        QCOMPARE(PixelsOf(image, kNavy), Minus(Shifted(front, d, d, image.size()), front));
    }

    void disabledLabelIsEngravedWhateverTheStyle() {
        Scene s;
        s.label->SetCaption("Hg");
        const PixelSet front = PixelsOf(s.Image(), kYellow);
        s.label->SetFont3D(true);
        s.label->SetFontDepth(3);
        s.label->setEnabled(false);
        const QImage image = s.Image();
        QVERIFY(PixelsOf(image, kYellow).empty());
        QVERIFY(PixelsOf(image, kNavy).empty());
        QCOMPARE(PixelsOf(image, QColor(128, 128, 128)), front);
        QCOMPARE(PixelsOf(image, Qt::white), Minus(Shifted(front, 1, 1, image.size()), front));
    }

    void settersRepaintAsTheirTableSays_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("font3D");
        QTest::addColumn<int>("labelType"); // -1: a transparent rectangle
        QTest::addColumn<bool>("outline");
        QTest::addColumn<int>("repaints");
        QTest::addColumn<int>("parentRepaints");
        QTestData& (*row)(const char*) = QTest::newRow;
        row("BackFont, flat") << "BackFont" << QVariant(QColor(Qt::red)) << false << 0 << false << 1
                              << 0;
        row("BackFont, 3D") << "BackFont" << QVariant(QColor(Qt::red)) << true << 0 << false << 1
                            << 1;
        row("Style3D") << "Style3D" << QVariant::fromValue(bsRaised) << false << 0 << false << 1
                       << 1;
        row("Font3D") << "Font3D" << QVariant(true) << false << 0 << false << 1 << 1;
        row("DrawOutLine") << "DrawOutLine" << QVariant(true) << false << 0 << false << 1 << 0;
        row("LabelType") << "LabelType" << QVariant::fromValue(lbCircle) << false << 0 << false << 1
                         << 1;
        row("FontDepth, flat") << "FontDepth" << QVariant(5) << false << 0 << false << 1 << 0;
        row("FontDepth, 3D") << "FontDepth" << QVariant(5) << true << 0 << false << 1 << 1;
        row("EdgeDepth, rectangle") << "EdgeDepth" << QVariant(20) << false << 0 << false << 1 << 0;
        row("EdgeDepth, rounded") << "EdgeDepth" << QVariant(20) << false << int(lbRoundRect)
                                  << false << 1 << 1;
        row("OutLineColor, no outline")
            << "OutLineColor" << QVariant(QColor(Qt::red)) << false << 0 << false << 0 << 0;
        row("OutLineColor, outline")
            << "OutLineColor" << QVariant(QColor(Qt::red)) << false << 0 << true << 1 << 0;
        // A transparent label never has the parent repaint its area.
        row("Font3D, transparent") << "Font3D" << QVariant(true) << false << -1 << false << 1 << 0;
    }
    void settersRepaintAsTheirTableSays() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(bool, font3D);
        QFETCH(int, labelType);
        QFETCH(bool, outline);
        QFETCH(int, repaints);
        QFETCH(int, parentRepaints);
        QWidget parent;
        auto* label = new CountingExLabel;
        label->setParent(&parent);
        label->SetFont3D(font3D);
        label->SetTransparent(labelType < 0);
        label->SetLabelType(TLabelType(qMax(labelType, 0)));
        label->SetDrawOutLine(outline);
        label->repaints = label->parentRepaints = 0;
        const QByteArray name = property.toLatin1();
        QVERIFY(label->setProperty(name, value));
        QCOMPARE(label->repaints, repaints);
        QCOMPARE(label->parentRepaints, parentRepaints);
        // The same value again: nothing stored, nothing repainted.
        QVERIFY(label->setProperty(name, value));
        QCOMPARE(label->repaints, repaints);
        QCOMPARE(label->parentRepaints, parentRepaints);
    }
};

static const bool registered = RegisterTestClass<ExLabelTest>();

} // namespace quorix::test

#include "ExLabelTest.moc"
