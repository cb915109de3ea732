// Helpers of the custom controls' tests: registration of the test classes of this program,
// rendering a widget, and sets of pixels of one colour.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <functional>
#include <set>
#include <utility>

namespace quorix::test {

using TestRunner = std::function<int(int, char**)>;
bool RegisterTest(TestRunner runner);

template <class T> bool RegisterTestClass() {
    return RegisterTest([](int argc, char** argv) {
        T test;
        return QTest::qExec(&test, argc, argv);
    });
}

using PixelSet = std::set<std::pair<int, int>>;

// The widget as painted (with its children), in RGB32.
QImage Render(QWidget* widget);

// Positions of the pixels of exactly `color`.
PixelSet PixelsOf(const QImage& image, const QColor& color);

// `pixels` moved by (dx, dy), without those that fall outside `size`.
PixelSet Shifted(const PixelSet& pixels, int dx, int dy, QSize size);

// a less b.
PixelSet Minus(const PixelSet& a, const PixelSet& b);

// The pixel's colour, and a colour reduced to plain RGB, so that colours of different
// specifications compare by their values.
inline QColor Px(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}
inline QColor Px(const QImage& image, QPoint at) {
    return QColor(image.pixel(at));
}
inline QColor Rgb(const QColor& color) {
    return QColor(color.rgb());
}
// Whether two colours differ by at most `tolerance` in each channel (for antialiased edges).
inline bool Near(const QColor& a, const QColor& b, int tolerance = 8) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// A font drawn without antialiasing, so that text pixels have exactly the text colour.
QFont CrispFont(int pixels);

} // namespace quorix::test
