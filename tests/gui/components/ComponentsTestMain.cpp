// Runs every test class of the custom controls (each registers itself).
#include "ComponentsTestSupport.h"

#include <QApplication>
#include <QTest>
#include <vector>

namespace quorix::test {

namespace {
std::vector<TestRunner>& Runners() {
    static std::vector<TestRunner> runners;
    return runners;
}
} // namespace

bool RegisterTest(TestRunner runner) {
    Runners().push_back(std::move(runner));
    return true;
}

QImage Render(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

PixelSet PixelsOf(const QImage& image, const QColor& color) {
    PixelSet out;
    const QRgb want = color.rgb() & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == want)
                out.insert({x, y});
    return out;
}

PixelSet Shifted(const PixelSet& pixels, int dx, int dy, QSize size) {
    PixelSet out;
    for (auto [x, y] : pixels) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < size.width() && ny < size.height())
            out.insert({nx, ny});
    }
    return out;
}

PixelSet Minus(const PixelSet& a, const PixelSet& b) {
    PixelSet out;
    for (const auto& p : a)
        if (!b.count(p))
            out.insert(p);
    return out;
}

QFont CrispFont(int pixels) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace quorix::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    int failed = 0;
    for (const auto& run : quorix::test::Runners())
        failed += run(argc, argv) != 0 ? 1 : 0;
    return failed == 0 ? 0 : 1;
}
