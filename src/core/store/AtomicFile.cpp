#include "core/store/AtomicFile.h"

#include "core/store/PathParts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::int64_t gFaultAfter = -1;
int gFaultErr = 0;
std::int64_t gWritten = 0;
std::string gFaultTarget;
int gTempFailure = 0;

// A killed save's temporary file older than this is no save in progress.
constexpr time_t kStaleAfterSeconds = 60;

// The whole content of an open file, read from its start.
int ReadWhole(int fd, std::vector<char>& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t r =
            ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            break; // cut meanwhile
        done += static_cast<std::size_t>(r);
    }
    out.resize(done);
    return 0;
}

// Writes `bytes` at the start of the file; `faulty`: the test hook's fault counts these bytes.
int WriteAt(int fd, const std::vector<char>& bytes, bool faulty) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t chunk = bytes.size() - done;
        if (faulty) {
            if (gWritten >= gFaultAfter)
                return gFaultErr;
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(gFaultAfter - gWritten));
        }
        const ssize_t w = ::pwrite(fd, bytes.data() + done, chunk, static_cast<off_t>(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno;
        done += static_cast<std::size_t>(w);
        if (faulty)
            gWritten += w;
    }
    return 0;
}

} // namespace

int MakePrivateFolders(const std::string& dir) {
    if (dir.empty())
        return EINVAL;
    // Each missing folder from the top down: the first one that exists ends the walk up.
    std::vector<std::string> missing;
    std::string at = dir;
    while (at.size() > 1 && at.back() == '/')
        at.pop_back();
    for (;;) {
        struct stat st {};
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return ENOTDIR;
            break;
        }
        if (errno != ENOENT)
            return errno;
        missing.push_back(at);
        const auto slash = at.rfind('/');
        if (slash == std::string::npos || slash == 0)
            break;
        at.erase(slash);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), kPrivateFolderMode) != 0) {
            if (errno == EEXIST)
                continue; // made meanwhile by someone else: theirs, left as it is
            return errno;
        }
        // The umask may have narrowed it further than this user can use.
        (void)::chmod(it->c_str(), kPrivateFolderMode);
    }
    return 0;
}

void AtomicFileWriter::InjectTempFailureForTesting(int err) {
    gTempFailure = err;
}

void AtomicFileWriter::InjectFaultForTesting(std::int64_t failAfterBytes, int err,
                                             const std::string& onlyFor) {
    gFaultAfter = failAfterBytes;
    gFaultErr = err;
    gWritten = 0;
    gFaultTarget = onlyFor;
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!FCommitted)
        Abandon();
}

void AtomicFileWriter::Abandon() {
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    if (!FTempPath.empty()) {
        ::unlink(FTempPath.c_str());
        FTempPath.clear();
    }
    if (FInPlaceFd >= 0) {
        ::close(FInPlaceFd);
        FInPlaceFd = -1;
    }
    FInPlace = false;
}

int AtomicFileWriter::Open(const std::string& path) {
    Abandon();
    FCommitted = false;
    FError = 0;
    FTarget = path;
    if (path.empty() || path.back() == '/')
        return FError = EINVAL;

    // Write through a symbolic link to the file it names, keeping the link.
    struct stat lst {};
    if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode))
        FTarget = ResolvedFile(path);
    struct stat st {};
    if (::stat(FTarget.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return FError = EISDIR;
        if ((st.st_mode & 0222) == 0 || ::access(FTarget.c_str(), W_OK) != 0)
            return FError = EACCES;
    }

    const bool exists = ::stat(FTarget.c_str(), &st) == 0;
    std::string tmpl = FolderOf(FTarget) + "/." + NameOf(FTarget) + ".tmpXXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    FFd = gTempFailure ? -1 : ::mkstemp(name.data());
    if (FFd < 0) {
        const int err = gTempFailure ? gTempFailure : errno;
        // The folder takes no new file, but the file itself may be written: rewrite it in
        // place. It is opened without truncation; Commit cuts it to the new length.
        if (!exists || (err != EACCES && err != EPERM && err != EROFS))
            return FError = err;
        // The new bytes are gathered in a memory file; the file itself is touched only by
        // the commit (see CommitInPlace).
        FInPlaceFd = ::open(FTarget.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (FInPlaceFd < 0)
            return FError = errno;
        FFd = ::memfd_create("quorix-inplace", MFD_CLOEXEC);
        if (FFd < 0) {
            const int memErr = errno;
            ::close(FInPlaceFd);
            FInPlaceFd = -1;
            return FError = memErr;
        }
        FInPlace = true;
    } else {
        FTempPath = name.data();
        // Nobody else may read the new bytes while they are written, whatever the umask.
        if (::fchmod(FFd, kPrivateFileMode) != 0) {
            const int err = errno;
            Abandon();
            return FError = err;
        }
    }
    FBuffer.reserve(kBufferSize);
    return 0;
}

int AtomicFileWriter::FlushBuffer() {
    std::size_t done = 0;
    while (done < FBuffer.size()) {
        std::size_t chunk = FBuffer.size() - done;
        if (gFaultAfter >= 0 && (gFaultTarget.empty() || FTarget == gFaultTarget)) {
            if (gWritten >= gFaultAfter)
                return FError = gFaultErr;
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(gFaultAfter - gWritten));
        }
        const ssize_t w = ::write(FFd, FBuffer.data() + done, chunk);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return FError = errno;
        }
        done += static_cast<std::size_t>(w);
        gWritten += w;
    }
    FBuffer.clear();
    return 0;
}

int AtomicFileWriter::Write(const void* buf, std::size_t n) {
    if (FError)
        return FError;
    if (FFd < 0)
        return FError = EBADF;
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        const std::size_t room = kBufferSize - FBuffer.size();
        const std::size_t take = std::min(room, n);
        FBuffer.insert(FBuffer.end(), p, p + take);
        p += take;
        n -= take;
        if (FBuffer.size() == kBufferSize && FlushBuffer())
            return FError;
    }
    return 0;
}

// Flushes, syncs and gives the new file its final mode and owner; the temporary file is
// closed and ready to take the name.
int AtomicFileWriter::PrepareCommit() {
    if (FError)
        return FError;
    if (FFd < 0)
        return FError = EBADF;
    if (FlushBuffer())
        return FError;
    struct stat st {};
    const bool exists = ::stat(FTarget.c_str(), &st) == 0;
    if (exists) {
        // Keep the owner and group where this user may; the group alone where only that is
        // allowed (a member of it); else the file becomes this user's.
        if (::fchown(FFd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(FFd, static_cast<uid_t>(-1), st.st_gid);
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : FNewFileMode;
    if (::fchmod(FFd, mode) != 0 && errno != EPERM)
        return FError = errno;
    if (::fsync(FFd) != 0)
        return FError = errno;
    if (::close(FFd) != 0) {
        FFd = -1;
        return FError = errno;
    }
    FFd = -1;
    return 0;
}

void AtomicFileWriter::Committed() {
    FTempPath.clear();
    FCommitted = true;
    // Make the rename itself durable.
    const int dfd = ::open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    RemoveStaleTemporaries();
}

int AtomicFileWriter::Commit() {
    if (FInPlace && !FError && FFd >= 0)
        return FlushBuffer() ? FError : CommitInPlace();
    if (PrepareCommit())
        return FError;
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0)
        return FError = errno;
    Committed();
    return 0;
}

int AtomicFileWriter::CommitSwap(const std::function<int()>& beforeSwap) {
    FDisplaced.clear();
    FSwapChecked = false;
    if (FInPlace && !FError && FFd >= 0) {
        if (FlushBuffer())
            return FError;
        return CommitInPlace();
    }
    if (PrepareCommit())
        return FError;
    if (beforeSwap)
        if (const int err = beforeSwap())
            return FError = err;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (::renameat2(AT_FDCWD, FTempPath.c_str(), AT_FDCWD, FTarget.c_str(), RENAME_EXCHANGE) ==
            0) {
            FDisplaced = FTempPath;
            FSwapChecked = true;
            Committed();
            return 0;
        }
        if (errno == ENOENT) {
            // Nothing in place (removed meanwhile, or never there): take the name only if
            // no file has arrived since.
            if (::renameat2(AT_FDCWD, FTempPath.c_str(), AT_FDCWD, FTarget.c_str(),
                            RENAME_NOREPLACE) == 0) {
                FSwapChecked = true;
                Committed();
                return 0;
            }
            if (errno == EEXIST)
                continue; // one came: swap with it
        }
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return FError = errno;
        break; // the file system cannot swap
    }
    if (::rename(FTempPath.c_str(), FTarget.c_str()) != 0)
        return FError = errno;
    Committed();
    return 0;
}

int AtomicFileWriter::CommitInPlace() {
    // The new bytes, from the memory file, and the old ones, from the file itself.
    std::vector<char> now, old;
    if (const int err = ReadWhole(FFd, now))
        return FError = err;
    if (const int err = ReadWhole(FInPlaceFd, old))
        return FError = err;
    ::close(FFd);
    FFd = -1;
    if (const int err = RewriteInPlace(now, old))
        return FError = err;
    const int rc = ::close(FInPlaceFd);
    FInPlaceFd = -1;
    if (rc != 0)
        return FError = errno;
    FCommitted = true;
    FInPlace = false;
    RemoveStaleTemporaries();
    return 0;
}

int AtomicFileWriter::RewriteInPlace(const std::vector<char>& now, const std::vector<char>& old) {
    const int fd = FInPlaceFd;
    const bool faulty = gFaultAfter >= 0 && (gFaultTarget.empty() || FTarget == gFaultTarget);
    // Room first: a longer file gets its blocks before any old byte is overwritten.
    if (now.size() > old.size()) {
        int err = faulty && gWritten >= gFaultAfter ? gFaultErr : 0;
        if (!err)
            err = ::posix_fallocate(fd, static_cast<off_t>(old.size()),
                                    static_cast<off_t>(now.size() - old.size()));
        if (err) {
            (void)::ftruncate(fd, static_cast<off_t>(old.size()));
            (void)::fsync(fd);
            return err;
        }
    }
    int err = WriteAt(fd, now, faulty);
    if (!err && ::ftruncate(fd, static_cast<off_t>(now.size())) != 0)
        err = errno;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (err) {
        // The old bytes go back over the blocks they had: the file is as it was.
        (void)WriteAt(fd, old, false);
        (void)::ftruncate(fd, static_cast<off_t>(old.size()));
        (void)::fsync(fd);
    }
    return err;
}

void AtomicFileWriter::RemoveStaleTemporaries() const {
    const std::string dir = FolderOf(FTarget);
    const std::string prefix = "." + NameOf(FTarget) + ".tmp";
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // mkstemp's six characters, letters and digits.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (now - st.st_mtime < kStaleAfterSeconds)
            continue;
        ::unlink(path.c_str());
    }
    ::closedir(d);
}

} // namespace quorix
