#include "resources/Resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <vector>

namespace quorix::res {
namespace {

// Reads one of the resources' PNG files as PNG, without asking every image plugin first
// whether it reads the file (which loads them all).
QImage ReadPng(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QString ArtworkPath(const char* path, qreal ratio) {
    const QString nominal = QString::fromLatin1(path);
    if (ratio <= 1.0 || !nominal.endsWith(QLatin1String(".png")))
        return nominal;
    QString large = nominal;
    large.insert(large.size() - 4, QLatin1String("@2x"));
    return QFile::exists(large) ? large : nominal;
}

QImage ArtworkImage(const char* path, qreal ratio) {
    const QString file = ArtworkPath(path, ratio);
    QImage image = file.endsWith(QLatin1String(".png")) ? ReadPng(file) : QImage(file);
    if (file.endsWith(QLatin1String("@2x.png")))
        image.setDevicePixelRatio(2.0);
    return image;
}

QImage ArtworkImage(const char* path) {
    return ArtworkImage(path, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

QString ProgramIconPng(int size) {
    return QStringLiteral(":/quorix/icon/quorix-%1.png").arg(size);
}

QIcon ProgramIcon() {
    // Decoded once: the windows, the tray and the help page share the images.
    static const std::vector<QImage> images = [] {
        std::vector<QImage> out;
        for (int size : kProgramIconSizes)
            out.push_back(ReadPng(ProgramIconPng(size)));
        return out;
    }();
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace quorix::res
