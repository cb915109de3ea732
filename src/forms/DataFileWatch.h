#pragma once
// Watches the data file and its folder for changes made by other programs. Sync tools
// replace a file by renaming a new one over it, which ends a watch on the file itself, so
// the folder is watched too and the file's path is added again after every change. Changes
// that come in a burst are told once, a moment after the last.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <string>

namespace quorix {

class DataFileWatch : public QObject {
    Q_OBJECT
public:
    explicit DataFileWatch(QObject* parent = nullptr);
    // Watches `path` (and its folder) from now on; an empty path watches nothing.
    void Watch(const std::string& path);

signals:
    void Changed();

private:
    void Rearm();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QString FFile;
    QString FFolder;
};

} // namespace quorix
