#include "core/store/SaveRound.h"

#include "core/lineage/MergeBase.h"
#include "core/lineage/WriterId.h"
#include "core/store/AtomicFile.h"
#include "core/store/Backups.h"
#include "core/store/PathParts.h"
#include "core/text/Stamp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorix {
namespace {

std::chrono::milliseconds gMissingWait{2000};
std::function<void(const char*)> gStepHook;
bool gLineageOff = false;

// Hashes what is written on its way to the file, unless lineage is off.
class SaveSink : public ByteSink {
public:
    explicit SaveSink(ByteSink& to) : FTo(to), FHashing(to) {}
    int Write(const void* buf, std::size_t n) override {
        return gLineageOff ? FTo.Write(buf, n) : FHashing.Write(buf, n);
    }
    ContentHash Hash() const { return FHashing.Hash(); }

private:
    ByteSink& FTo;
    HashingSink FHashing;
};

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

// True when the files at `a` and `b` hold the same bytes.
bool SameFileBytes(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    for (;;) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() ||
            std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(fa.gcount())) != 0)
            return false;
        if (!fa || !fb)
            return !fa && !fb;
    }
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

// True when `file` lies in one of the data file's backup folders.
bool InBackupFolder(const std::string& path, const std::string& file) {
    const std::string folder = FolderOf(file);
    return folder == BackupFolder(path) || folder == StateBackupFolder(path);
}

// Adds the version just placed to this writer's lineage records: made from `expected` (its
// hash from this writer's records, or read from the backup that holds it) and the other
// parents the caller names.
void RecordPlaced(const std::string& path, const FileStamp& expected, const SaveLineage& lineage,
                  SaveRoundResult& result) {
    if (gLineageOff)
        return;
    const std::string writer = WriterId();
    if (writer.empty())
        return;
    LineageEntry e;
    e.Version = result.PlacedHash;
    e.Time = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
    e.Writer = writer;
    e.Placed = result.Placed;
    const bool backupIsExpected =
        !result.BackupPath.empty() && result.BackupPath != result.OtherVersion;
    if (expected.Exists) {
        std::optional<ContentHash> parent;
        for (const LineageEntry& own : ReadOwnLineage(path, writer))
            if (own.Placed == expected)
                parent = own.Version;
        if (!parent && backupIsExpected)
            parent = HashFile(result.BackupPath);
        if (parent) {
            e.Parents.push_back(*parent);
            if (backupIsExpected && InBackupFolder(path, result.BackupPath))
                e.Held.push_back({*parent, NameOf(result.BackupPath)});
        }
    }
    if (!result.OtherVersion.empty()) {
        result.OtherHash = HashFile(result.OtherVersion);
        if (result.OtherHash && InBackupFolder(path, result.OtherVersion))
            e.Held.push_back({*result.OtherHash, NameOf(result.OtherVersion)});
    }
    for (const ContentHash& p : lineage.OtherParents)
        if (std::find(e.Parents.begin(), e.Parents.end(), p) == e.Parents.end())
            e.Parents.push_back(p);
    for (const HeldBytes& h : lineage.Held)
        e.Held.push_back(h);
    // The records go where the backups are; before the first backup (a new file) there is no
    // such folder, and the version is named as the parent of the next save.
    std::string folder;
    if (!result.BackupPath.empty() && InBackupFolder(path, result.BackupPath))
        folder = FolderOf(result.BackupPath);
    else
        for (const std::string& f : {BackupFolder(path), StateBackupFolder(path)})
            if (struct stat st{};
                folder.empty() && ::lstat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                folder = f;
    if (!folder.empty())
        RecordLineage(path, folder, e); // a version without lineage merges as before
}

} // namespace

void SetLineageOffForTesting(bool off) {
    gLineageOff = off;
}

void SetMissingFileWaitForTesting(std::chrono::milliseconds wait) {
    gMissingWait = wait;
}

void SetSaveStepHookForTesting(std::function<void(const char* step)> hook) {
    gStepHook = std::move(hook);
}

SaveRoundResult SaveOverVersion(const std::string& path, RecordsView records,
                                const FileStamp& expected, const SaveLineage& lineage) {
    return SaveOverVersion(
        path, [&](ByteSink& sink) { return WriteDataFile(sink, records); }, expected, lineage);
}

SaveRoundResult SaveOverVersion(const std::string& path, const DataFileWriter& write,
                                const FileStamp& expected, const SaveLineage& lineage) {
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
        SaveRoundResult failed;
        SaveSink hashed(out);
        if (SaveResult w = write(hashed); !w.Ok())
            failed = Failed(w);
        else if (const int err = out.Commit())
            failed = Failed(err);
        if (failed.Ok()) {
            result.Placed = FileStamp::Of(path);
            result.PlacedHash = hashed.Hash();
            RecordPlaced(path, expected, lineage, result);
            return result;
        }
        // A failed rewrite puts the old bytes back; say whether the file is as it was.
        if (SameFileBytes(path, b.Path))
            failed.Message += "\nﾃﾞｰﾀﾌｧｲﾙ[" + path + "]は変更されていません。";
        else
            failed.Message += "\nﾃﾞｰﾀﾌｧｲﾙ[" + path +
                              "]は壊れている可能性があります。最後の正しい版はﾊﾞｯｸｱｯﾌﾟ[" + b.Path +
                              "]にあります。";
        return failed;
    }
    SaveSink hashed(out);
    if (SaveResult w = write(hashed); !w.Ok())
        return Failed(w);
    result.PlacedHash = hashed.Hash();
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
    RecordPlaced(path, expected, lineage, result);
    return result;
}

SaveResult SaveDataFileWithBackup(const std::string& path, const TIdStore& store) {
    SaveRoundResult r = SaveOverVersion(path, store, FileStamp::Of(path));
    return static_cast<IoResult&>(r);
}

} // namespace quorix
