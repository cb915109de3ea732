#include "core/store/SaveRound.h"

#include "core/store/AtomicFile.h"
#include "core/store/Backups.h"
#include "core/text/Stamp.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace quorix {
namespace {

std::chrono::milliseconds gMissingWait{2000};
std::function<void(const char*)> gStepHook;

void Step(const char* name) {
    if (gStepHook)
        gStepHook(name);
}

SaveRoundResult Failed(int err) {
    SaveRoundResult r;
    r.Fail(IoStatus::WriteError, err, "書込ｴﾗｰ: " + IoErrorText(err));
    return r;
}

SaveRoundResult Failed(const IoResult& why) {
    SaveRoundResult r;
    static_cast<IoResult&>(r) = why;
    return r;
}

// Waits up to the missing-file wait for a file at `path` to appear.
void WaitForReturn(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + gMissingWait;
    while (!FileStamp::Of(path).Exists && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The version that came out of the swap, when it is not `expected`: kept as a backup (or,
// where none can be kept, under a plain name beside the file). Returns where it is.
std::string KeepDisplaced(const std::string& path, const std::string& displaced,
                          const FileStamp& expected, const std::string& backup,
                          const std::tm& now) {
    const int fd = ::open(displaced.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    const FileStamp got = FileStamp::OfDescriptor(fd);
    std::string kept;
    if (got != expected) {
        // The backup taken just before the swap may be this very file (another version was
        // in place before the backup was made).
        const FileStamp ofBackup = backup.empty() ? FileStamp{} : FileStamp::Of(backup);
        if (ofBackup.Exists && ofBackup.Device == got.Device && ofBackup.Inode == got.Inode) {
            kept = backup;
        } else if (const BackupResult b = KeepVersion(path, fd, displaced, now);
                   b.Ok() && !b.Path.empty()) {
            kept = b.Path;
        } else {
            // No backup could be kept: the version stays beside the file, never deleted.
            char suffix[48];
            std::snprintf(suffix, sizeof suffix, ".other-%04d%02d%02d-%02d%02d%02d",
                          now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min,
                          now.tm_sec);
            const std::string name = path + suffix;
            if (::renameat2(AT_FDCWD, displaced.c_str(), AT_FDCWD, name.c_str(),
                            RENAME_NOREPLACE) == 0)
                kept = name;
            else
                kept = displaced;
        }
    }
    ::close(fd);
    if (kept != displaced)
        ::unlink(displaced.c_str());
    return kept;
}

} // namespace

void SetMissingFileWaitForTesting(std::chrono::milliseconds wait) {
    gMissingWait = wait;
}

void SetSaveStepHookForTesting(std::function<void(const char* step)> hook) {
    gStepHook = std::move(hook);
}

SaveRoundResult SaveOverVersion(const std::string& path, RecordsView records,
                                const FileStamp& expected) {
    if (expected.Exists && !FileStamp::Of(path).Exists)
        WaitForReturn(path); // a sync tool may be halfway through replacing it
    const std::tm now = CurrentClock().Now();
    AtomicFileWriter out;
    if (const int err = out.Open(path))
        return Failed(err);
    SaveRoundResult result;
    if (out.InPlace()) {
        // The file is rewritten where it is: the backup must be a copy made before its first
        // byte changes, and the look at what is in place comes just before that.
        const FileStamp there = FileStamp::Of(path);
        const BackupResult b = KeepBackup(path, now, false);
        if (!b.Ok())
            return Failed(b);
        result.BackupPath = b.Path;
        if (there.Exists && there != expected)
            result.OtherVersion = b.Path;
        if (SaveResult w = WriteDataFile(out, records); !w.Ok())
            return Failed(w);
        if (const int err = out.Commit())
            return Failed(err);
        result.Placed = FileStamp::Of(path);
        return result;
    }
    if (SaveResult w = WriteDataFile(out, records); !w.Ok())
        return Failed(w);
    IoResult backupFailure;
    const int err = out.CommitSwap([&] {
        Step("written");
        result.Placed = FileStamp::Of(out.TempPath());
        const BackupResult b = KeepBackup(path, now);
        if (!b.Ok()) {
            backupFailure = b;
            return b.Error ? b.Error : EIO;
        }
        result.BackupPath = b.Path;
        Step("backup");
        return 0;
    });
    if (!backupFailure.Ok())
        return Failed(backupFailure);
    if (err)
        return Failed(err);
    if (!out.Displaced().empty())
        result.OtherVersion =
            KeepDisplaced(path, out.Displaced(), expected, result.BackupPath, now);
    return result;
}

SaveResult SaveDataFileWithBackup(const std::string& path, const TIdStore& store) {
    SaveRoundResult r = SaveOverVersion(path, store, FileStamp::Of(path));
    return static_cast<IoResult&>(r);
}

} // namespace quorix
