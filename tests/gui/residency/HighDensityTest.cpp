// The main window's artwork at the screen's device pixel ratio. The program runs these at
// ratio 1 and again at ratio 2 (QT_SCALE_FACTOR=2): at 2 the tool-bar glyphs, the new-ID
// mark and the icon are drawn from their double-size renderings, never the nominal bitmaps
// doubled; at 1 they are the nominal bitmaps, pixel for pixel.
#include "ResidencyTestSupport.h"
#include "components/PnlBtn.h"
#include "resources/Resources.h"

#include <QApplication>
#include <QBitmap>
#include <QTest>

using namespace quorix;
using namespace quorix::test;

namespace {

const QRgb kOlive = qRgb(128, 128, 0); // the glyph cells' transparent colour

// Whether `cell`'s drawn pixels (all but `key`) appear in `shown` at some position, exactly.
bool Shows(const QImage& shown, const QImage& cell, QRgb key) {
    const QImage s = shown.convertToFormat(QImage::Format_RGB32);
    const QImage c = cell.convertToFormat(QImage::Format_RGB32);
    for (int oy = 0; oy + c.height() <= s.height(); ++oy)
        for (int ox = 0; ox + c.width() <= s.width(); ++ox) {
            bool all = true;
            for (int y = 0; all && y < c.height(); ++y)
                for (int x = 0; all && x < c.width(); ++x) {
                    const QRgb px = c.pixel(x, y) & 0xFFFFFF;
                    all = px == (key & 0xFFFFFF) || px == (s.pixel(ox + x, oy + y) & 0xFFFFFF);
                }
            if (all)
                return true;
        }
    return false;
}

} // namespace

class HighDensityTest : public QObject {
    Q_OBJECT
private slots:
    void toolBarGlyphsAreDrawnAtTheScreensRatio() {
        const qreal ratio = qApp->devicePixelRatio();
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        const std::pair<TPanelButton*, const char*> buttons[] = {
            {f.ExitButton, res::kGlyphExit},       {f.MinimizeBtn, res::kGlyphMinimize},
            {f.FileSelect, res::kGlyphFileSelect}, {f.FileSaving, res::kGlyphFileSaving},
            {f.NewFile, res::kGlyphNewFile},       {f.NewRegist, res::kGlyphNewRegist},
            {f.SearchButton, res::kGlyphSearch},   {f.OptionSet, res::kGlyphOption},
            {f.HelpButton, res::kGlyphHelp},       {f.EditButton, res::kGlyphEdit},
            {f.AllRegist, res::kGlyphAllRegist}};
        int compared = 0;
        for (auto [button, path] : buttons) {
            const QImage glyph = button->Glyph();
            QVERIFY2(glyph.devicePixelRatio() == ratio, path);
            QVERIFY2(glyph.deviceIndependentSize() == QSizeF(32, 16), path);
            if (!button->isEnabled() || !button->isVisible())
                continue;
            // The up cell as rendered for this ratio, found pixel for pixel on the screen.
            const int side = qRound(16 * ratio);
            const QImage cell = res::ArtworkImage(path, ratio).copy(0, 0, side, side);
            const QImage shown = button->grab().toImage();
            QCOMPARE(shown.devicePixelRatio(), ratio);
            QVERIFY2(Shows(shown, cell, kOlive), path);
            ++compared;
        }
        QVERIFY(compared >= 5);
    }

    void newIdMarkAndProgramIconAtTheScreensRatio() {
        const qreal ratio = qApp->devicePixelRatio();
        ResidentProgram p;
        TQuorixForm& f = p.Start();
        const QPixmap& mark = f.NoPickMark;
        QCOMPARE(mark.devicePixelRatio(), ratio);
        QCOMPARE(mark.deviceIndependentSize(), QSizeF(16, 16));
        QCOMPARE(mark.size(), QSize(qRound(16 * ratio), qRound(16 * ratio)));
        // Its white ground is see-through; its drawing is the rendering for this ratio.
        const QImage drawn = mark.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(drawn.pixelColor(0, 0).alpha(), 0);
        QVERIFY(Shows(drawn, res::ArtworkImage(res::kNoPickMark, ratio), qRgb(255, 255, 255)));

        // The About box's icon: the rendering of exactly its size in device pixels.
        const QPixmap icon = res::ProgramIcon().pixmap(48, 48);
        QCOMPARE(icon.devicePixelRatio(), ratio);
        const int side = qRound(48 * ratio);
        QImage rendering = QImage(res::ProgramIconPng(side)).convertToFormat(QImage::Format_ARGB32);
        rendering.setDevicePixelRatio(ratio);
        QCOMPARE(icon.toImage().convertToFormat(QImage::Format_ARGB32), rendering);
    }
};

QObject* NewHighDensityTest() {
    return new HighDensityTest;
}

#include "HighDensityTest.moc"
