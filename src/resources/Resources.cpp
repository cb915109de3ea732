#include "resources/Resources.h"

#include <QFile>
#include <QGuiApplication>

namespace quorix::res {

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
    QImage image(file);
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
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(ProgramIconPng(size), QSize(size, size));
    return icon;
}

} // namespace quorix::res
