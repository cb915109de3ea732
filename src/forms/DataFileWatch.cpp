#include "forms/DataFileWatch.h"

#include <QFile>
#include <QFileInfo>

namespace quorix {
namespace {

constexpr int kSettleMs = 300;

} // namespace

DataFileWatch::DataFileWatch(QObject* parent) : QObject(parent) {
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, [this] { Rearm(); });
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { Rearm(); });
    connect(&FSettle, &QTimer::timeout, this, [this] {
        // A file renamed over the old one is a new file to watch.
        if (!FFile.isEmpty() && !FWatcher.files().contains(FFile) && QFileInfo::exists(FFile))
            FWatcher.addPath(FFile);
        emit Changed();
    });
}

void DataFileWatch::Watch(const std::string& path) {
    const QString file =
        QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    const QString folder = file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    FFile = file;
    FFolder = folder;
    QTimer::singleShot(0, this, &DataFileWatch::Watching);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(folder))
        FWatcher.addPath(folder);
    if (QFileInfo::exists(file))
        FWatcher.addPath(file);
}

void DataFileWatch::Rearm() {
    FSettle.start();
}

} // namespace quorix
