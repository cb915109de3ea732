// Renders the program's SVG artwork into the bitmaps the program loads from its resources.
//
//   quorix_artgen JOB...   with each JOB one of
//     mark  SRC OUT SCALE    a 16 x 16 bitmap on white (white is its transparent colour)
//     glyph SRC OUT SCALE    a two-cell button glyph (up, disabled) on olive
//     icon  SRC OUT SIZE     a SIZE x SIZE PNG with alpha
//     copy  SRC OUT          the file unchanged
//
// SCALE is the device pixel ratio the bitmap is drawn for: at 2 every length doubles (the
// "@2x" files a high-density screen loads), at 1 the bitmap has its nominal size.
//
// Bitmaps with a transparent colour have no half-covered pixels: a pixel less than half
// covered becomes the transparent colour, the others are made opaque over a light grey.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

namespace {

const QColor kGlyphKey(128, 128, 0);     // olive: the glyph cells' transparent colour
const QColor kFaceApprox(224, 224, 224); // what half-covered edge pixels are blended over

QImage Render(const QString& src, int width, int height) {
    QSvgRenderer renderer(src);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "quorix_artgen: cannot read %s\n", qPrintable(src));
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, width, height));
    return image;
}

// Turns an image with alpha into an opaque one whose uncovered pixels are `key`.
QImage Keyed(const QImage& rgba, const QColor& key) {
    QImage out(rgba.size(), QImage::Format_RGB32);
    for (int y = 0; y < rgba.height(); ++y) {
        for (int x = 0; x < rgba.width(); ++x) {
            const QColor c = rgba.pixelColor(x, y); // not premultiplied
            if (c.alpha() < 128) {
                out.setPixelColor(x, y, key);
                continue;
            }
            const double a = c.alphaF();
            QColor o = QColor::fromRgbF(c.redF() * a + kFaceApprox.redF() * (1 - a),
                                        c.greenF() * a + kFaceApprox.greenF() * (1 - a),
                                        c.blueF() * a + kFaceApprox.blueF() * (1 - a));
            if (o.rgb() == key.rgb()) // never let artwork collide with the transparent colour
                o = o.lighter(101);
            out.setPixelColor(x, y, o);
        }
    }
    return out;
}

// The disabled cell: the glyph's darker pixels in grey (128, 128, 128) with a white edge one
// pixel (`step` device pixels) right of and below them, everything else the transparent
// colour.
QImage DisabledCell(const QImage& up, const QColor& key, int step) {
    const int w = up.width(), h = up.height();
    QImage out(w, h, QImage::Format_RGB32);
    out.fill(key);
    auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const QColor c = up.pixelColor(x, y);
        return c.rgb() != key.rgb() && qGray(c.rgb()) < 170;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!dark(x, y) && dark(x - step, y - step))
                out.setPixelColor(x, y, Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dark(x, y))
                out.setPixelColor(x, y, QColor(128, 128, 128));
    return out;
}

bool Save(const QImage& image, const QString& out) {
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (image.isNull() || !image.save(out, "PNG")) {
        std::fprintf(stderr, "quorix_artgen: cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

bool Glyph(const QString& src, const QString& out, int scale) {
    const int cell = 16 * scale;
    const QImage rgba = Render(src, cell, cell);
    if (rgba.isNull())
        return false;
    if (rgba.pixelColor(0, cell - 1).alpha() >= 128) {
        std::fprintf(stderr,
                     "quorix_artgen: %s covers the bottom-left pixel, which must stay "
                     "the transparent colour\n",
                     qPrintable(src));
        return false;
    }
    const QImage up = Keyed(rgba, kGlyphKey);
    QImage cells(2 * cell, cell, QImage::Format_RGB32);
    QPainter painter(&cells);
    painter.drawImage(0, 0, up);
    painter.drawImage(cell, 0, DisabledCell(up, kGlyphKey, scale));
    painter.end();
    return Save(cells, out);
}

bool Copy(const QString& src, const QString& out) {
    QDir().mkpath(QFileInfo(out).absolutePath());
    QFile::remove(out);
    if (!QFile::copy(src, out)) {
        std::fprintf(stderr, "quorix_artgen: cannot copy %s\n", qPrintable(src));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = true;
    for (qsizetype i = 0; i < args.size();) {
        const QString& kind = args[i];
        const qsizetype need = kind == "copy" ? 3 : 4;
        if (i + need > args.size()) {
            std::fprintf(stderr, "quorix_artgen: incomplete job %s\n", qPrintable(kind));
            return 2;
        }
        const QString src = args[i + 1], out = args[i + 2];
        const int number = need > 3 ? args[i + 3].toInt() : 0; // SCALE or SIZE
        if (need > 3 && number <= 0) {
            std::fprintf(stderr, "quorix_artgen: bad number in job %s\n", qPrintable(kind));
            return 2;
        }
        if (kind == "mark")
            ok = Save(Keyed(Render(src, 16 * number, 16 * number), Qt::white), out) && ok;
        else if (kind == "glyph")
            ok = Glyph(src, out, number) && ok;
        else if (kind == "icon")
            ok = Save(Render(src, number, number), out) && ok;
        else if (kind == "copy")
            ok = Copy(src, out) && ok;
        else {
            std::fprintf(stderr, "quorix_artgen: unknown job %s\n", qPrintable(kind));
            return 2;
        }
        i += need;
    }
    return ok ? 0 : 1;
}
