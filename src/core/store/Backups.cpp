#include "core/store/Backups.h"

#include "core/store/AtomicFile.h"
#include "core/store/IoError.h"
#include "core/store/PathParts.h"
#include "core/store/RegularFile.h"
#include "core/text/Stamp.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr int kSequenceDigits = 6;
bool gRefuseBeside = false;

std::string TimeText(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string SequenceText(std::int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", kSequenceDigits, static_cast<long long>(n));
    return buf;
}

// Days since 1970-01-01 of the date part of `t`.
long DayNumber(const std::tm& t) {
    std::tm d{};
    d.tm_year = t.tm_year;
    d.tm_mon = t.tm_mon;
    d.tm_mday = t.tm_mday;
    return static_cast<long>(::timegm(&d) / 86400);
}

bool Newer(const BackupName& a, const BackupName& b) {
    return KeptBefore(b, a);
}

// A folder of backups, open and checked: a real folder, this user's, usable by them.
class Folder {
public:
    Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() {
        if (Fd >= 0)
            ::close(Fd);
    }
    std::string Path;
    int Fd = -1;
};

IoResult Failure(const std::string& folder, const std::string& what) {
    IoResult r;
    r.Fail(IoStatus::WriteError, EIO, "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: ﾌｫﾙﾀﾞ[" + folder + "] " + what);
    return r;
}

IoResult Failure(const std::string& folder, int err) {
    IoResult r = Failure(folder, IoErrorText(err));
    r.Error = err;
    return r;
}

IoResult FileFailure(const std::string& file, int err) {
    IoResult r;
    r.Fail(IoStatus::WriteError, err, "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: [" + file + "] " + IoErrorText(err));
    return r;
}

// Opens the backup folder `path` (making it, user-only, when `create`), refusing anything
// but a real folder of this user's. Ok, or the failure naming the folder; a folder that does
// not exist (and is not to be made) is Missing.
IoResult OpenFolder(const std::string& path, bool create, Folder& out) {
    out.Path = path;
    const std::string parent = FolderOf(path);
    const int pfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pfd < 0)
        return Failure(path, errno);
    const std::string name = NameOf(path);
    bool made = false;
    if (create) {
        if (::mkdirat(pfd, name.c_str(), kPrivateFolderMode) == 0)
            made = true;
        else if (errno != EEXIST) {
            const int err = errno;
            ::close(pfd);
            return Failure(path, err);
        }
    }
    out.Fd = ::openat(pfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int err = errno;
    ::close(pfd);
    if (out.Fd < 0) {
        if (err == ENOENT && !create) {
            IoResult r;
            r.Fail(IoStatus::Missing, ENOENT, {});
            return r;
        }
        if (err == ELOOP || err == ENOTDIR)
            return Failure(path, "はﾌｫﾙﾀﾞではありません (ﾘﾝｸやﾌｧｲﾙは使いません)");
        return Failure(path, err);
    }
    struct stat st {};
    if (::fstat(out.Fd, &st) != 0)
        return Failure(path, errno);
    if (st.st_uid != ::geteuid())
        return Failure(path, "は他のﾕｰｻﾞｰのﾌｫﾙﾀﾞです");
    // Made now, or made earlier under a narrow umask: this user must be able to use it, and
    // nobody else to read it.
    if (made || (st.st_mode & 0700) != 0700)
        if (::fchmod(out.Fd, made ? kPrivateFolderMode : ((st.st_mode & 07777) | 0700)) != 0)
            return Failure(path, errno);
    return {};
}

std::vector<BackupName> ReadNames(int folderFd, const std::string& base) {
    std::vector<BackupName> names;
    const int dfd = ::dup(folderFd);
    if (dfd < 0)
        return names;
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        BackupName n;
        if (ReadBackupName(base, e->d_name, n))
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

std::vector<BackupName> ReadNames(const std::string& folder, const std::string& base) {
    Folder f;
    if (!OpenFolder(folder, false, f).Ok())
        return {};
    return ReadNames(f.Fd, base);
}

bool SameBytes(int a, int b) {
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    if (sa.st_size != sb.st_size)
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    for (off_t at = 0; at < sa.st_size;) {
        const ssize_t na = ::pread(a, ba.data(), ba.size(), at);
        const ssize_t nb = ::pread(b, bb.data(), bb.size(), at);
        if (na <= 0 || na != nb || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(na)))
            return false;
        at += na;
    }
    return true;
}

// Copies `from` (open) into a new file `to` within the folder, through a user-only temporary
// file that gets `mode` and is synced before it takes the name. EEXIST when `to` exists.
int CopyInto(int from, int folderFd, const std::string& to, mode_t mode) {
    char tmp[32];
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        std::snprintf(tmp, sizeof tmp, ".backup.tmp%06d", static_cast<int>(std::rand() % 1000000));
        out = ::openat(folderFd, tmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (out < 0 && errno != EEXIST)
            return errno;
    }
    if (out < 0)
        return EEXIST;
    int err = 0;
    char buf[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buf, sizeof buf, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        at += n;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (err)
            break;
    }
    if (!err && ::fchmod(out, mode) != 0)
        err = errno;
    if (!err && ::fsync(out) != 0)
        err = errno;
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err && ::linkat(folderFd, tmp, folderFd, to.c_str(), 0) != 0) // never replaces one
        err = errno;
    ::unlinkat(folderFd, tmp, 0);
    return err;
}

// Links the open file `fd` (named `at` a moment ago) into the folder as `to`. EEXIST when
// `to` exists; another errno value when no link can be made here (then a copy is).
int LinkInto(int fd, const std::string& at, int folderFd, const std::string& to) {
    // The open file itself, whatever has taken its name since.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folderFd, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    if (at.empty())
        return errno;
    // No /proc: by its name, if that is still the same file.
    struct stat want {
    }, got{};
    if (::fstat(fd, &want) != 0 || ::stat(at.c_str(), &got) != 0 || want.st_ino != got.st_ino ||
        want.st_dev != got.st_dev)
        return EXDEV;
    if (::linkat(AT_FDCWD, at.c_str(), folderFd, to.c_str(), 0) == 0)
        return 0;
    return errno;
}

// Where the backups of `dataFile` go now: beside it, unless its folder takes no new entry.
std::string WritableBackupFolder(const std::string& dataFile) {
    const std::string beside = BackupFolder(dataFile);
    if (gRefuseBeside)
        return StateBackupFolder(dataFile);
    if (::access(FolderOf(dataFile).c_str(), W_OK) == 0)
        return beside;
    struct stat st {};
    if (::lstat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        ::access(beside.c_str(), W_OK) == 0)
        return beside;
    return StateBackupFolder(dataFile);
}

std::int64_t NextOrder(const std::string& dataFile, const std::vector<BackupName>& here) {
    std::int64_t top = 0;
    for (const auto& n : here)
        top = std::max(top, n.Order);
    const std::string base = NameOf(dataFile);
    for (const std::string& other : {BackupFolder(dataFile), StateBackupFolder(dataFile)})
        for (const auto& n : ReadNames(other, base))
            top = std::max(top, n.Order);
    return top + 1;
}

BackupResult Keep(const std::string& dataFile, int fd, const std::string& at, const std::tm& now,
                  bool allowLink) {
    BackupResult result;
    const std::string folderPath = WritableBackupFolder(dataFile);
    if (folderPath != BackupFolder(dataFile)) {
        // The state folder and the folders above it.
        if (const int err = MakePrivateFolders(FolderOf(folderPath))) {
            static_cast<IoResult&>(result) = Failure(FolderOf(folderPath), err);
            return result;
        }
    }
    Folder folder;
    if (IoResult r = OpenFolder(folderPath, true, folder); !r.Ok()) {
        static_cast<IoResult&>(result) = r;
        return result;
    }
    const std::string base = NameOf(dataFile);
    std::vector<BackupName> names = ReadNames(folder.Fd, base);
    if (!names.empty()) {
        const BackupName& newest = *std::max_element(names.begin(), names.end(), KeptBefore);
        const int nfd = ::openat(folder.Fd, newest.File.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (nfd >= 0) {
            const bool same = SameBytes(fd, nfd);
            ::close(nfd);
            if (same) {
                result.Path = folderPath + "/" + newest.File;
                return result; // kept already
            }
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        static_cast<IoResult&>(result) = Failure(folderPath, errno);
        return result;
    }
    std::int64_t order = NextOrder(dataFile, names);
    const std::string stem = base + "." + TimeText(now) + ".";
    int err = 0;
    std::string name;
    for (int attempt = 0; attempt < 1000; ++attempt, ++order) {
        name = stem + SequenceText(order);
        err = allowLink ? LinkInto(fd, at, folder.Fd, name) : EXDEV;
        if (err != 0 && err != EEXIST)
            err = CopyInto(fd, folder.Fd, name, st.st_mode & 07777);
        if (err != EEXIST)
            break;
    }
    if (err) {
        static_cast<IoResult&>(result) = Failure(folderPath, err);
        return result;
    }
    ::fsync(folder.Fd);
    result.Path = folderPath + "/" + name;
    result.Made = true;
    BackupName made;
    ReadBackupName(base, name, made);
    names.push_back(made);
    for (const auto& old : BackupsToRemove(names, now))
        ::unlinkat(folder.Fd, old.c_str(), 0);
    return result;
}

} // namespace

void RefuseBackupsBesideForTesting(bool refuse) {
    gRefuseBeside = refuse;
}

std::string BackupFolder(const std::string& dataFile) {
    return dataFile + ".backup";
}

std::string StateBackupFolder(const std::string& dataFile) {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        state = std::string(home) + "/.local/state";
    else
        state = "/tmp";
    // The full path tells apart data files of one name in different folders.
    char full[PATH_MAX];
    const std::string path = ::realpath(FolderOf(dataFile).c_str(), full)
                                 ? std::string(full) + "/" + NameOf(dataFile)
                                 : dataFile;
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : path) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return state + "/QuorixW/backups/" + NameOf(dataFile) + "." + hex;
}

bool ReadBackupName(const std::string& base, const std::string& file, BackupName& out) {
    if (file.size() < base.size() + 16 || file.compare(0, base.size(), base) != 0 ||
        file[base.size()] != '.')
        return false;
    const std::string rest = file.substr(base.size() + 1);
    auto digits = [&](std::size_t from, std::size_t n) -> std::int64_t {
        std::int64_t v = 0;
        for (std::size_t k = from; k < from + n; ++k) {
            if (k >= rest.size() || rest[k] < '0' || rest[k] > '9')
                return -1;
            v = v * 10 + (rest[k] - '0');
        }
        return v;
    };
    const auto y = digits(0, 4), mo = digits(4, 2), d = digits(6, 2), h = digits(9, 2),
               mi = digits(11, 2), s = digits(13, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || rest[8] != '-')
        return false;
    std::int64_t order = 0;
    int n = 1;
    if (rest.size() > 15) {
        const std::size_t len = rest.size() - 16;
        if (rest[15] == '.') {
            // The sequence of a numbered name.
            if (len < static_cast<std::size_t>(kSequenceDigits) || len > 12)
                return false;
            order = digits(16, len);
            if (order < 1)
                return false;
        } else {
            if (rest[15] != '-' || len == 0 || len > 4 || rest[16] == '0')
                return false;
            n = static_cast<int>(digits(16, len));
            if (n < 2)
                return false;
        }
    }
    out.File = file;
    out.Time = {};
    out.Time.tm_year = static_cast<int>(y) - 1900;
    out.Time.tm_mon = static_cast<int>(mo) - 1;
    out.Time.tm_mday = static_cast<int>(d);
    out.Time.tm_hour = static_cast<int>(h);
    out.Time.tm_min = static_cast<int>(mi);
    out.Time.tm_sec = static_cast<int>(s);
    out.Order = order;
    out.Sequence = n;
    return true;
}

bool KeptBefore(const BackupName& a, const BackupName& b) {
    if (a.Order != b.Order)
        return a.Order < b.Order;
    const auto ka = std::make_tuple(a.Time.tm_year, a.Time.tm_mon, a.Time.tm_mday, a.Time.tm_hour,
                                    a.Time.tm_min, a.Time.tm_sec, a.Sequence, a.File);
    const auto kb = std::make_tuple(b.Time.tm_year, b.Time.tm_mon, b.Time.tm_mday, b.Time.tm_hour,
                                    b.Time.tm_min, b.Time.tm_sec, b.Sequence, b.File);
    return ka < kb;
}

std::vector<std::string> BackupsToRemove(std::vector<BackupName> names, const std::tm& now) {
    std::sort(names.begin(), names.end(), Newer);
    const long today = DayNumber(now);
    // The first backup of each day: the last one met going from newest to oldest.
    std::set<long> seenDay;
    std::vector<bool> firstOfDay(names.size(), false);
    for (std::size_t i = names.size(); i-- > 0;) {
        const long day = DayNumber(names[i].Time);
        if (seenDay.insert(day).second)
            firstOfDay[i] = true;
    }
    std::vector<std::string> remove;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool recent = static_cast<int>(i) < kBackupsKept;
        const long age = today - DayNumber(names[i].Time); // < 0: dated in the future
        const bool daily = firstOfDay[i] && age >= 0 && age < kBackupDaysKept;
        if (!recent && !daily)
            remove.push_back(names[i].File);
    }
    return remove;
}

std::vector<BackupInfo> ListBackups(const std::string& dataFile) {
    std::vector<std::pair<BackupName, std::string>> all;
    for (const std::string& folder : {BackupFolder(dataFile), StateBackupFolder(dataFile)})
        for (auto& n : ReadNames(folder, NameOf(dataFile)))
            all.emplace_back(n, folder);
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return Newer(a.first, b.first); });
    std::vector<BackupInfo> list;
    for (const auto& [n, folder] : all) {
        BackupInfo info;
        info.Path = folder + "/" + n.File;
        info.Time = n.Time;
        struct stat st {};
        if (::stat(info.Path.c_str(), &st) == 0)
            info.Size = st.st_size;
        TIdStore store;
        const LoadResult r = LoadDataFile(info.Path, store);
        if (r.Ok())
            info.Records = r.Records;
        list.push_back(info);
    }
    return list;
}

BackupResult KeepBackup(const std::string& dataFile, const std::tm& now, bool allowLink) {
    int fd = -1;
    if (const int err = OpenRegularFile(dataFile, fd)) {
        if (err == ENOENT)
            return {}; // nothing is replaced
        BackupResult r;
        static_cast<IoResult&>(r) = FileFailure(dataFile, err);
        return r;
    }
    BackupResult r = Keep(dataFile, fd, ResolvedFile(dataFile), now, allowLink);
    ::close(fd);
    return r;
}

BackupResult KeepVersion(const std::string& dataFile, int fd, const std::string& at,
                         const std::tm& now) {
    return Keep(dataFile, fd, at, now, true);
}

} // namespace quorix
