#pragma once
// Watches the data file and its folder for changes made by other programs. Sync tools
// replace a file by renaming a new one over it, which ends a watch on the file itself, so
// the folder is watched too and the file's path is added again after every change. Changes
// that come in a burst are told once, a moment after the last. Each new watch is also told
// (Watching), as the event loop comes back, for a look at what changed while nothing watched.
#include "core/document/DataDocument.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <string>

namespace quorix {

class DataFileWatch : public QObject, public FileWatchPort {
    Q_OBJECT
public:
    explicit DataFileWatch(QObject* parent = nullptr);
    // Watches `path` (and its folder) from now on; an empty path watches nothing.
    void Watch(const std::string& path) override;

signals:
    void Changed();
    void Watching();

private:
    void Rearm();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FFile;
    QString FFolder;
};

} // namespace quorix
