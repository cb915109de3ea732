// The font stand-ins and the artwork in the resources.
#include "ComponentsTestSupport.h"
#include "components/Fonts.h"
#include "resources/Resources.h"

#include <QCryptographicHash>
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

    // The nominal bitmaps are what every screen of ratio 1 shows: a change to them, or to
    // how they are made, must be deliberate (the digest is over their RGB32 pixels). They are
    // rendered from their sources by Qt's SVG renderer at build time, whose pixels differ
    // from Qt 6.8 on for two of them: those have a digest for each.
    void nominalArtworkIsUnchanged_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("digest");
        struct Row {
            const char* Path;
            const char* Digest;     // Qt 6.4 to 6.7
            const char* Digest68{}; // Qt 6.8 and later, where it differs
        };
        const Row rows[] = {{res::kNoPickMark, "29214b3e757156e9"},
                            {res::kGlyphExit, "d5a55a710538790a"},
                            {res::kGlyphMinimize, "7b46f18f7a1c3375"},
                            {res::kGlyphFileSelect, "52719c333476d47f"},
                            {res::kGlyphFileSaving, "ba4fef6bd55940f1"},
                            {res::kGlyphNewFile, "e4efcf80326dc9ff"},
                            {res::kGlyphNewRegist, "00b03e37b9c75a9c", "ef58768452a2202e"},
                            {res::kGlyphSearch, "b8974c92fc0b0258"},
                            {res::kGlyphOption, "b468b3fee577a117"},
                            {res::kGlyphHelp, "7a1706a4b52cb5a4"},
                            {res::kGlyphEdit, "33e5f71cef550ac7"},
                            {res::kGlyphAllRegist, "b87f9da17d10c51e", "681ae74cf13b49c6"}};
        for (const Row& r : rows) {
            const bool qt68 = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
            QTest::newRow(r.Path) << QString::fromLatin1(r.Path)
                                  << QByteArray(qt68 && r.Digest68 ? r.Digest68 : r.Digest);
        }
    }
    void nominalArtworkIsUnchanged() {
        QFETCH(QString, path);
        QFETCH(QByteArray, digest);
        const QImage image = res::ArtworkImage(path.toLatin1().constData(), 1.0);
        QCOMPARE(image, QImage(path));
        QCOMPARE(image.devicePixelRatio(), 1.0);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int y = 0; y < rgb.height(); ++y)
            hash.addData(QByteArrayView(reinterpret_cast<const char*>(rgb.constScanLine(y)),
                                        rgb.width() * 4));
        QCOMPARE(hash.result().toHex().left(16), digest);
    }

    // For a screen of ratio 2 the mark and the glyphs are drawn again from their sources at
    // twice the size: the same layout, finer, not every pixel doubled.
    void doubleSizeArtworkIsRenderedNotDoubled() {
        const char* paths[] = {res::kNoPickMark,      res::kGlyphExit,       res::kGlyphMinimize,
                               res::kGlyphFileSelect, res::kGlyphFileSaving, res::kGlyphNewFile,
                               res::kGlyphNewRegist,  res::kGlyphSearch,     res::kGlyphOption,
                               res::kGlyphHelp,       res::kGlyphEdit,       res::kGlyphAllRegist};
        for (const char* path : paths) {
            const QImage nominal(QString::fromLatin1(path));
            const QImage large = res::ArtworkImage(path, 2.0);
            QVERIFY2(res::ArtworkPath(path, 2.0).endsWith("@2x.png"), path);
            QVERIFY2(large.size() == nominal.size() * 2, path);
            QVERIFY2(large.devicePixelRatio() == 2.0, path);
            QVERIFY2(large.deviceIndependentSize() == QSizeF(nominal.size()), path);
            // Same corners (the transparent colour), and many 2 x 2 blocks that are not one
            // colour: a doubled bitmap has none.
            const QPoint corner(0, nominal.height() - 1);
            QVERIFY2(large.pixel(0, large.height() - 1) == nominal.pixel(corner), path);
            int fine = 0;
            for (int y = 0; y + 1 < large.height(); y += 2)
                for (int x = 0; x + 1 < large.width(); x += 2) {
                    const QRgb p = large.pixel(x, y);
                    fine += large.pixel(x + 1, y) != p || large.pixel(x, y + 1) != p ||
                            large.pixel(x + 1, y + 1) != p;
                }
            QVERIFY2(fine >= 20, path);
        }
        // A screen of ratio 1 keeps the nominal bitmap; so does artwork with no larger one.
        QCOMPARE(res::ArtworkPath(res::kGlyphExit, 1.0), QString::fromLatin1(res::kGlyphExit));
        QCOMPARE(res::ArtworkPath(":/quorix/none.png", 2.0), QStringLiteral(":/quorix/none.png"));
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
