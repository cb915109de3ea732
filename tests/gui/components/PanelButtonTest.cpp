// The panel button, its content layout and the shared glyph images.
#include "ComponentsTestSupport.h"
#include "components/PnlBtn.h"
#include "components/TextDraw.h"

#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace quorix::test {

namespace {

const QColor kOlive(128, 128, 0);

// A glyph of `cells` 16 x 16 cells on olive; cell i has a 4 x 4 square of colours[i] at
// (6, 6).
QImage CellGlyph(const std::vector<QColor>& colours) {
    QImage image(16 * int(colours.size()), 16, QImage::Format_RGB32);
    image.fill(kOlive);
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x)
                image.setPixelColor(16 * int(i) + x, y, colours[i]);
    return image;
}

void Enter(QWidget* w) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &enter);
}

void Leave(QWidget* w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

} // namespace

class PanelButtonTest : public QObject {
    Q_OBJECT

private slots:
    void contentLayout_data() {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QSize>("glyph");
        QTest::addColumn<QSize>("text");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QPoint>("glyphAt");
        QTest::addColumn<QRect>("textAt");
        const QRect c(0, 0, 100, 40);
        const QSize g(16, 16), t(30, 12), none(0, 0);
        // Centred (margin -1) with the default spacing 4: (100 - 50 + 1) div 2 = 25.
        QTest::newRow("left, centred") << c << g << t << int(blGlyphLeft) << -1 << 4
                                       << QPoint(25, 12) << QRect(45, 14, 30, 12);
        QTest::newRow("right, centred") << c << g << t << int(blGlyphRight) << -1 << 4
                                        << QPoint(59, 12) << QRect(25, 14, 30, 12);
        // Margin -1 and spacing -1: (100 - 46) div 3 = 18 before, between and after.
        QTest::newRow("left, thirds") << c << g << t << int(blGlyphLeft) << -1 << -1
                                      << QPoint(18, 12) << QRect(52, 14, 30, 12);
        QTest::newRow("left, margin 2")
            << c << g << t << int(blGlyphLeft) << 2 << 4 << QPoint(2, 12) << QRect(22, 14, 30, 12);
        // Margin given, spacing -1: ((100 - 18) - 30) div 2 = 26.
        QTest::newRow("left, margin 2, caption centred")
            << c << g << t << int(blGlyphLeft) << 2 << -1 << QPoint(2, 12) << QRect(44, 14, 30, 12);
        const QRect tall(0, 0, 40, 60);
        // Top: x centred (40 - 16 + 1) div 2 = 12, text x (40 - 30 + 1) div 2 = 5;
        // margin (60 - 32 + 1) div 2 = 14.
        QTest::newRow("top, centred") << tall << g << t << int(blGlyphTop) << -1 << 4
                                      << QPoint(12, 14) << QRect(5, 34, 30, 12);
        QTest::newRow("bottom, centred") << tall << g << t << int(blGlyphBottom) << -1 << 4
                                         << QPoint(12, 30) << QRect(5, 14, 30, 12);
        QTest::newRow("bottom, margin 0, spacing 2") << tall << g << t << int(blGlyphBottom) << 0
                                                     << 2 << QPoint(12, 44) << QRect(5, 30, 30, 12);
        // A caption-only and a glyph-only button ignore Spacing.
        QTest::newRow("caption only") << c << none << t << int(blGlyphLeft) << -1 << 10
                                      << QPoint(35, 20) << QRect(35, 14, 30, 12);
        QTest::newRow("glyph only") << c << g << none << int(blGlyphLeft) << -1 << 10
                                    << QPoint(42, 12) << QRect(58, 20, 0, 0);
        QTest::newRow("glyph only, thirds") << c << g << none << int(blGlyphLeft) << -1 << -1
                                            << QPoint(42, 12) << QRect(58, 20, 0, 0);
        // The pressed look lays out in (2, 2, Width, Height).
        QTest::newRow("pressed 31 x 31 glyph")
            << QRect(QPoint(2, 2), QPoint(30, 30)) << g << none << int(blGlyphLeft) << -1 << 4
            << QPoint(9, 9) << QRect(25, 17, 0, 0);
        // Content wider than the client: negative division truncates toward zero.
        QTest::newRow("too narrow") << QRect(0, 0, 30, 20) << g << t << int(blGlyphLeft) << -1 << -1
                                    << QPoint(-5, 2) << QRect(6, 4, 30, 12);
    }
    void contentLayout() {
        QFETCH(QRect, client);
        QFETCH(QSize, glyph);
        QFETCH(QSize, text);
        QFETCH(int, layout);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(QPoint, glyphAt);
        QFETCH(QRect, textAt);
        const TContentLayout got =
            CalcContentLayout(client, glyph, text, TButtonLayout(layout), margin, spacing);
        QCOMPARE(got.GlyphPos, glyphAt);
        QCOMPARE(got.TextRect, textAt);
    }

    void defaultsAndSetters() {
        TPanelButton button;
        QCOMPARE(button.size(), QSize(31, 31));
        QCOMPARE(button.State(), bsFlat);
        QCOMPARE(button.Layout(), blGlyphLeft);
        QCOMPARE(button.Margin(), -1);
        QCOMPARE(button.Spacing(), 4);
        QCOMPARE(button.NumGlyphs(), 1);
        button.SetMargin(-2); // ignored
        QCOMPARE(button.Margin(), -1);
        button.SetMargin(3);
        QCOMPARE(button.Margin(), 3);
        button.SetNumGlyphs(7);
        QCOMPARE(button.NumGlyphs(), 4);
        button.SetNumGlyphs(0); // ignored by the glyph
        QCOMPARE(button.NumGlyphs(), 4);
    }

    void glyphCellsFollowWidthOverHeight_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cells");
        QTest::newRow("32 x 16") << QSize(32, 16) << 2;
        QTest::newRow("64 x 16") << QSize(64, 16) << 4;
        QTest::newRow("80 x 16: quotient 5") << QSize(80, 16) << 1;
        QTest::newRow("16 x 16") << QSize(16, 16) << 1;
    }
    void glyphCellsFollowWidthOverHeight() {
        QFETCH(QSize, size);
        QFETCH(int, cells);
        TPanelButton button;
        button.SetNumGlyphs(3);
        QImage glyph(size, QImage::Format_RGB32);
        glyph.fill(Qt::blue);
        glyph.setPixelColor(0, size.height() - 1, kOlive);
        button.SetGlyph(glyph);
        QCOMPARE(button.NumGlyphs(), cells);
        QCOMPARE(button.GlyphObject().TransparentColor(), kOlive);
    }

    void looksOfTheFourStates() {
        QWidget window;
        auto* button = new TPanelButton(&window);
        button->SetGlyph(CellGlyph({Qt::red, QColor(128, 128, 128)}));
        const SysColors sys = SysColors::From(button->palette());
        // Idle: no frame, the glyph on the face, olive replaced.
        QImage image = Render(button);
        QCOMPARE(Px(image, 0, 0), Rgb(sys.BtnFace));
        QCOMPARE(Px(image, 30, 30), Rgb(sys.BtnFace));
        QVERIFY(PixelsOf(image, kOlive).empty());
        const PixelSet idleRed = PixelsOf(image, Qt::red);
        QCOMPARE(idleRed.size(), std::size_t(16));
        QCOMPARE(*idleRed.begin(), std::make_pair(8 + 6, 8 + 6));
        // Hovered: raised frame, glyph in place.
        Enter(button);
        QCOMPARE(button->State(), bsUp);
        image = Render(button);
        QCOMPARE(Px(image, 0, 0), Rgb(sys.BtnHighlight));
        QCOMPARE(Px(image, 30, 15), Rgb(sys.DkShadow3D));
        QCOMPARE(Px(image, 15, 30), Rgb(sys.DkShadow3D));
        QCOMPARE(PixelsOf(image, Qt::red), idleRed);
        // Pressed: sunken frame, the up cell laid out in (2, 2, 31, 31).
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(button->State(), bsDown);
        image = Render(button);
        QCOMPARE(Px(image, 0, 15), Rgb(sys.DkShadow3D));
        QCOMPARE(Px(image, 30, 15), Rgb(sys.BtnHighlight));
        QCOMPARE(PixelsOf(image, Qt::red), Shifted(idleRed, 1, 1, image.size()));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
        // Disabled: the second cell, grey turned into the shadow colour.
        button->setEnabled(false);
        image = Render(button);
        QCOMPARE(button->State(), bsDisabled);
        QVERIFY(PixelsOf(image, Qt::red).empty());
        QCOMPARE(Px(image, 8 + 6, 8 + 6), Rgb(sys.BtnShadow));
        QCOMPARE(Px(image, 0, 0), Rgb(sys.BtnFace));
    }

    void singleCellDisabledLookIsEmbossedFromBlack() {
        TPanelButton button;
        button.SetGlyph(CellGlyph({Qt::black}));
        button.setEnabled(false);
        const QImage image = Render(&button);
        const SysColors sys = SysColors::From(button.palette());
        PixelSet square;
        for (int y = 14; y < 18; ++y)
            for (int x = 14; x < 18; ++x)
                square.insert({x, y});
        QCOMPARE(PixelsOf(image, sys.BtnShadow), square);
        QCOMPARE(PixelsOf(image, sys.BtnHighlight),
                 Minus(Shifted(square, 1, 1, image.size()), square));
    }

    void dragOffAndBack() {
        QWidget window;
        window.resize(100, 100);
        auto* button = new TPanelButton(&window);
        button->move(10, 10);
        QSignalSpy clicks(button, &TPanelButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Press, drag off, release outside: no click, flat.
        Enter(button);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(button->Tracking());
        QVERIFY(button->PressedInside());
        QTest::mouseMove(button, QPoint(50, 50));
        QCOMPARE(button->State(), bsFlat);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(button->State(), bsFlat);
        QVERIFY(!button->Tracking());
        QCOMPARE(clicks.count(), 0);
        Leave(button);

        // Press, drag off and back, release inside: one click, raised.
        Enter(button);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseMove(button, QPoint(50, 50));
        QCOMPARE(button->State(), bsFlat);
        QTest::mouseMove(button, QPoint(12, 12));
        QCOMPARE(button->State(), bsDown);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(button->State(), bsUp);
        Leave(button);
        QCOMPARE(button->State(), bsFlat);

        // Right button: no tracking; a disabled button ignores the press.
        QTest::mousePress(button, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(!button->Tracking());
        QTest::mouseRelease(button, Qt::RightButton, {}, QPoint(10, 10));
        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);

        // Enabled again away from the mouse: no frame.
        button->setEnabled(true);
        Render(button);
        QCOMPARE(button->State(), bsFlat);
    }

    void enterAndLeaveWhileTracking() {
        TPanelButton button;
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        Leave(&button); // the pointer left while the button is held
        QCOMPARE(button.State(), bsFlat);
        QVERIFY(button.Tracking());
        QVERIFY(!button.PressedInside());
        Enter(&button); // and came back
        QCOMPARE(button.State(), bsDown);
        QVERIFY(button.PressedInside());
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    }

    void accelCharClicks() {
        QWidget window;
        auto* button = new TPanelButton(&window);
        button->resize(60, 31);
        button->SetCaption("&Go");
        QSignalSpy clicks(button, &TPanelButton::clicked);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
        QCOMPARE(clicks.count(), 1);
        button->setEnabled(false);
        QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
        QCOMPARE(clicks.count(), 1);
    }

    // Tab reaches the button (a click does not take the focus), a dotted frame marks the
    // focus, and Space, Return and Enter click it while it is enabled.
    void keyboardFocusIsMarkedAndKeysClick() {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* button = new TPanelButton(&window);
        button->move(0, 40);
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
        QSignalSpy clicks(button, &TPanelButton::clicked);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        const QColor text = button->palette().color(QPalette::Active, QPalette::ButtonText);
        const auto marked = [&] {
            const QImage image = Render(button);
            for (int x = 2; x < button->width() - 2; ++x)
                if (Px(image, x, 2) == Rgb(text))
                    return true;
            return false;
        };
        QVERIFY(!marked());
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QVERIFY(marked());
        int expected = 0;
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(button, key);
            QCOMPARE(clicks.count(), ++expected);
        }
        button->setEnabled(false);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks.count(), expected);
    }

    void glyphImagesAreSharedAndReused() {
        QVERIFY(!SharedGlyphCacheExists());
        const QImage glyph = CellGlyph({Qt::red, Qt::white});
        auto a = std::make_unique<TPanelButton>();
        auto b = std::make_unique<TPanelButton>();
        QVERIFY(SharedGlyphCacheExists());
        a->SetGlyph(glyph);
        b->SetGlyph(glyph);
        Render(a.get());
        Render(b.get());
        TBtnGlyph& ga = a->GlyphObject();
        TBtnGlyph& gb = b->GlyphObject();
        // One list for the cell size; each button's flat image once.
        QVERIFY(ga.List() != nullptr);
        QCOMPARE(ga.List(), gb.List());
        QCOMPARE(SharedGlyphCache()->ListCount(), 1);
        QCOMPARE(ga.ImageIndex(bsFlat), 0);
        QCOMPARE(gb.ImageIndex(bsFlat), 1);
        QCOMPARE(ga.MakeStateImage(bsFlat), 0); // built once
        QCOMPARE(ga.MakeStateImage(bsUp), 2);
        QCOMPARE(ga.MakeStateImage(bsDown), 2); // down uses the up image below three cells
        QCOMPARE(ga.List()->Count(), 3);

        // Another cell size gets its own list.
        auto c = std::make_unique<TPanelButton>();
        c->SetGlyph(QImage(QSize(24, 24), QImage::Format_RGB32));
        Render(c.get());
        QCOMPARE(SharedGlyphCache()->ListCount(), 2);
        QVERIFY(c->GlyphObject().List() != ga.List());

        // Freed indices are taken again lowest first.
        TGlyphList* list = ga.List();
        a.reset();
        QCOMPARE(list->Count(), 1);
        auto d = std::make_unique<TPanelButton>();
        d->SetGlyph(glyph);
        QCOMPARE(d->GlyphObject().MakeStateImage(bsUp), 0);
        QCOMPARE(d->GlyphObject().MakeStateImage(bsFlat), 2);
        QCOMPARE(d->GlyphObject().List(), list);

        // A new glyph releases the old images; the last button gone frees the cache.
        b->SetGlyph(QImage());
        QCOMPARE(list->Count(), 2);
        c.reset();
        QCOMPARE(SharedGlyphCache()->ListCount(), 1);
        d.reset(); // the cache holds no lists now: it goes, though b still lives
        QVERIFY(!SharedGlyphCacheExists());
        b->SetGlyph(glyph); // and comes again on the next need
        Render(b.get());
        QVERIFY(SharedGlyphCacheExists());
        b.reset();
        QVERIFY(!SharedGlyphCacheExists());
    }

    void systemColourChangeRebuildsTheImages() {
        TPanelButton button;
        button.SetGlyph(CellGlyph({Qt::red, Qt::white}));
        Enter(&button); // the up image has the button face baked in
        Render(&button);
        QPalette pal = button.palette();
        pal.setColor(QPalette::Button, QColor(10, 20, 30));
        button.setPalette(pal);
        const QImage image = Render(&button);
        QCOMPARE(Px(image, 5, 5), Rgb(QColor(10, 20, 30)));
        QCOMPARE(Px(image, 8, 8), Rgb(QColor(10, 20, 30))); // the glyph's own background
    }
};

static const bool registered = RegisterTestClass<PanelButtonTest>();

} // namespace quorix::test

#include "PanelButtonTest.moc"
