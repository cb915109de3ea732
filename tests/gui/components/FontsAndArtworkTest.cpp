// The font stand-ins and the artwork in the resources.
#include "ComponentsTestSupport.h"
#include "components/Fonts.h"
#include "resources/Resources.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace quorix::test {

class FontsAndArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void formFontNamesResolveToTheInstalledFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::newRow("gothic") << FontMsGothic() << "IPAGothic";
        QTest::newRow("proportional gothic") << FontMsPGothic() << "IPAPGothic";
        QTest::newRow("Arial") << FontArial() << "Liberation Sans";
    }
    void formFontNamesResolveToTheInstalledFonts() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        // scripts/install-deps.sh installs these fonts: a missing one is a fault.
        QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family + " is missing"));
        InstallFontSubstitutes();
        const QFont font = PixelFont(name, 16, true);
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), 16);
        QVERIFY(font.bold());
        // Half-width katakana are in the Japanese faces.
        if (family.startsWith("IPA"))
            QVERIFY(QFontMetrics(font).inFontUcs4(0xFF71)); // ｱ
    }

    void newIdMarkIsSixteenSquareOnWhite() {
        const QImage mark(res::kNoPickMark);
        QCOMPARE(mark.size(), QSize(16, 16));
        QCOMPARE(mark.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(mark.pixelColor(0, 15), QColor(Qt::white));
        QVERIFY(!mark.hasAlphaChannel());
        int green = 0, red = 0, yellow = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QColor c = mark.pixelColor(x, y);
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
                red += c.red() > 200 && c.green() < 60 && x >= 8 && y < 10;
                yellow += c.red() > 200 && c.green() > 200 && c.blue() < 60 && x >= 8;
            }
        QVERIFY(green >= 20);
        QVERIFY(red >= 5);
        QVERIFY(yellow >= 3);
    }

    void toolBarGlyphsHaveAnUpAndADisabledCell() {
        const char* glyphs[] = {res::kGlyphExit,       res::kGlyphMinimize, res::kGlyphFileSelect,
                                res::kGlyphFileSaving, res::kGlyphNewFile,  res::kGlyphNewRegist,
                                res::kGlyphSearch,     res::kGlyphOption,   res::kGlyphHelp,
                                res::kGlyphEdit,       res::kGlyphAllRegist};
        const QColor olive(128, 128, 0);
        for (const char* path : glyphs) {
            const QImage glyph(QString::fromLatin1(path));
            QVERIFY2(glyph.size() == QSize(32, 16), path);
            QVERIFY2(glyph.pixelColor(0, 15) == olive, path);
            int drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    drawn += glyph.pixelColor(x, y) != olive;
                    // The disabled cell holds only olive, white and grey.
                    const QColor d = glyph.pixelColor(16 + x, y);
                    QVERIFY2(d == olive || d == QColor(Qt::white) || d == QColor(128, 128, 128),
                             path);
                }
            QVERIFY2(drawn > 30, path);
        }
    }

    void programIconComesInEverySize() {
        for (int size : res::kProgramIconSizes) {
            const QImage icon(res::ProgramIconPng(size));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
        }
        QVERIFY(QFile::exists(res::kProgramIconSvg));
        QVERIFY(!res::ProgramIcon().isNull());
        QCOMPARE(res::ProgramIcon().availableSizes().size(),
                 qsizetype(std::size(res::kProgramIconSizes)));
    }
};

static const bool registered = RegisterTestClass<FontsAndArtworkTest>();

} // namespace quorix::test

#include "FontsAndArtworkTest.moc"
