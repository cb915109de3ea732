#pragma once
// Replaces a file safely: the new bytes go to a temporary file beside it, which is flushed,
// synced and renamed over the old one. A failure or crash at any point leaves the old file
// whole; the temporary file is removed unless the commit succeeded. The new file keeps the
// old one's permissions and, where this user may set them, its owner and group. A file that
// did not exist is created user-only (0600) unless the writer is told another mode, whatever
// the umask: the data files hold notes about other people. The temporary file is 0600 while
// it is written and takes its final mode just before the rename.
// Where no file can be created beside it (a folder that this user may not write to, holding
// a file that they may), the file is rewritten in place instead, so that a failure leaves it
// unchanged: the new bytes are gathered in a memory file until Commit, which keeps the old
// bytes in memory, first makes room for a longer file (allocated, so a full disk fails
// before any old byte is touched, and the file is cut back to its old length), then writes
// the new bytes over the old ones, cuts the file to the new length and syncs. A write that
// fails on the way puts the old bytes back (over blocks already allocated, so no room is
// needed for it) and the file's old length. Only a kill or a crash during that one rewrite
// can leave a file of old and new records mixed; the data file's save keeps the file it
// replaces as a backup first (Backups.h), which then holds the last good version.
// Temporary files left beside the file by a save that was killed (".NAME.tmpXXXXXX") are
// removed by the next successful commit, once they are a minute old (a younger one may be
// another program's save in progress).
#include "core/store/ByteStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorix {

// The mode of a file this program creates: readable and writable by this user only.
inline constexpr mode_t kPrivateFileMode = 0600;
// The mode of a folder this program creates for its own files.
inline constexpr mode_t kPrivateFolderMode = 0700;

// Creates `dir` and every missing folder above it, each with mode 0700 whatever the umask.
// Folders that exist are left as they are. Returns 0 or an errno value (ENOTDIR when a part
// of the path exists as something else).
int MakePrivateFolders(const std::string& dir);

class AtomicFileWriter : public ByteSink {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() override;

    // Prepares the replacement of `path`. Returns 0 or an errno value. An existing file
    // that is marked read-only (no write permission bits, or not writable by this user) is
    // refused with EACCES, as creating it anew would be.
    int Open(const std::string& path);
    // The mode the file gets when it did not exist (kPrivateFileMode unless set, e.g. the
    // mode of the data file that a copy is made of). An existing file keeps its own mode.
    void SetNewFileMode(mode_t mode) { FNewFileMode = mode & 07777; }
    int Write(const void* buf, std::size_t n) override;
    // Flushes, syncs, gives the new file the old one's permissions and renames it over the
    // old file. Returns 0 or an errno value; on failure the old file is untouched.
    int Commit();
    // As Commit, but the new file swaps places with the file in place (one atomic step)
    // instead of deleting it: the file it replaced is left under Displaced(), a name beside
    // it, for the caller to look at and remove, so that a version another program put in
    // place meanwhile is never lost unseen. `beforeSwap` runs once the new file is synced,
    // just before the swap (to keep a backup of the file in place); an errno value from it
    // stops the commit. With no file in place the new one takes the name only if none has
    // arrived meanwhile. Where the file system cannot swap, the commit renames as Commit
    // does and SwapChecked() is false. A writer in place commits in place.
    int CommitSwap(const std::function<int()>& beforeSwap);
    const std::string& Displaced() const { return FDisplaced; }
    bool SwapChecked() const { return FSwapChecked; }
    // The file written (the target of a symbolic link).
    const std::string& Target() const { return FTarget; }
    // The temporary file that becomes the file (empty in place).
    const std::string& TempPath() const { return FTempPath; }

    // True when the file is being rewritten in place (no temporary file could be made).
    bool InPlace() const { return FInPlace; }

    // Test hook: the next writers (of the file `onlyFor` only, when given) fail with `err`
    // once `failAfterBytes` bytes have been written (counted over all of them); -1 switches
    // the fault off.
    static void InjectFaultForTesting(std::int64_t failAfterBytes, int err,
                                      const std::string& onlyFor = {});
    // Test hook: creating the temporary file fails with `err` (0 switches it off).
    static void InjectTempFailureForTesting(int err);

private:
    int FlushBuffer();
    void Abandon();
    int CommitInPlace();
    int RewriteInPlace(const std::vector<char>& now, const std::vector<char>& old);
    void RemoveStaleTemporaries() const;
    int PrepareCommit();
    void Committed();

    std::string FTarget;
    std::string FTempPath;
    int FFd = -1;
    std::vector<char> FBuffer;
    int FError = 0;
    bool FCommitted = false;
    bool FInPlace = false;
    std::string FDisplaced;
    bool FSwapChecked = false;
    int FInPlaceFd = -1; // the file itself while rewritten in place (FFd: the new bytes)
    mode_t FNewFileMode = kPrivateFileMode;
};

} // namespace quorix
