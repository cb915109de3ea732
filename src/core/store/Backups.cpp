#include "core/store/Backups.h"

#include "core/store/IoError.h"
#include "core/store/PathParts.h"
#include "core/store/RegularFile.h"
#include "core/text/Stamp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

std::string TimeText(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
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
    const auto ka = std::make_tuple(a.Time.tm_year, a.Time.tm_mon, a.Time.tm_mday, a.Time.tm_hour,
                                    a.Time.tm_min, a.Time.tm_sec, a.Sequence);
    const auto kb = std::make_tuple(b.Time.tm_year, b.Time.tm_mon, b.Time.tm_mday, b.Time.tm_hour,
                                    b.Time.tm_min, b.Time.tm_sec, b.Sequence);
    return ka > kb;
}

std::vector<BackupName> ReadFolder(const std::string& dataFile) {
    std::vector<BackupName> names;
    DIR* d = ::opendir(BackupFolder(dataFile).c_str());
    if (!d)
        return names;
    const std::string base = NameOf(dataFile);
    while (const dirent* e = ::readdir(d)) {
        BackupName n;
        if (ReadBackupName(base, e->d_name, n))
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

IoResult Failure(int err) {
    IoResult r;
    r.Fail(IoStatus::WriteError, err, "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: " + IoErrorText(err));
    return r;
}

// Copies `from` (open) into a new file `to`, through a user-only temporary file that gets
// `mode` and is synced before it takes the name.
int CopyInto(int from, const std::string& folder, const std::string& to, mode_t mode) {
    std::string tmpl = folder + "/.backup.tmpXXXXXX";
    const int out = ::mkstemp(tmpl.data());
    if (out < 0)
        return errno;
    int err = 0;
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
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
    if (!err && ::link(tmpl.c_str(), to.c_str()) != 0) // never replaces another backup
        err = errno;
    ::unlink(tmpl.c_str());
    if (!err) {
        const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return err;
}

} // namespace

std::string BackupFolder(const std::string& dataFile) {
    return dataFile + ".backup";
}

bool ReadBackupName(const std::string& base, const std::string& file, BackupName& out) {
    if (file.size() < base.size() + 16 || file.compare(0, base.size(), base) != 0 ||
        file[base.size()] != '.')
        return false;
    const std::string rest = file.substr(base.size() + 1);
    auto digits = [&](std::size_t from, std::size_t n) {
        int v = 0;
        for (std::size_t k = from; k < from + n; ++k) {
            if (k >= rest.size() || rest[k] < '0' || rest[k] > '9')
                return -1;
            v = v * 10 + (rest[k] - '0');
        }
        return v;
    };
    const int y = digits(0, 4), mo = digits(4, 2), d = digits(6, 2), h = digits(9, 2),
              mi = digits(11, 2), s = digits(13, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || s < 0 || rest[8] != '-')
        return false;
    int n = 1;
    if (rest.size() > 15) {
        const std::size_t len = rest.size() - 16;
        if (rest[15] != '-' || len == 0 || len > 4 || rest[16] == '0')
            return false;
        n = digits(16, len);
        if (n < 2)
            return false;
    }
    out.File = file;
    out.Time = {};
    out.Time.tm_year = y - 1900;
    out.Time.tm_mon = mo - 1;
    out.Time.tm_mday = d;
    out.Time.tm_hour = h;
    out.Time.tm_min = mi;
    out.Time.tm_sec = s;
    out.Sequence = n;
    return true;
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
        const bool daily = firstOfDay[i] && today - DayNumber(names[i].Time) < kBackupDaysKept;
        if (!recent && !daily)
            remove.push_back(names[i].File);
    }
    return remove;
}

std::vector<BackupInfo> ListBackups(const std::string& dataFile) {
    auto names = ReadFolder(dataFile);
    std::sort(names.begin(), names.end(), Newer);
    std::vector<BackupInfo> list;
    for (const auto& n : names) {
        BackupInfo info;
        info.Path = BackupFolder(dataFile) + "/" + n.File;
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

IoResult KeepBackup(const std::string& dataFile, const std::tm& now) {
    int fd = -1;
    if (const int err = OpenRegularFile(dataFile, fd)) {
        if (err == ENOENT)
            return {}; // nothing is replaced
        return Failure(err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return Failure(err);
    }
    const std::string folder = BackupFolder(dataFile);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int err = errno;
        ::close(fd);
        return Failure(err);
    }
    const std::string stem = folder + "/" + NameOf(dataFile) + "." + TimeText(now);
    std::string name = stem;
    int err = 0;
    for (int seq = 2;; ++seq) {
        err = CopyInto(fd, folder, name, st.st_mode & 07777);
        if (err != EEXIST || seq > 1000)
            break;
        if (::lseek(fd, 0, SEEK_SET) != 0) {
            err = errno;
            break;
        }
        name = stem + "-" + std::to_string(seq);
    }
    ::close(fd);
    if (err)
        return Failure(err);
    for (const auto& old : BackupsToRemove(ReadFolder(dataFile), now))
        ::unlink((folder + "/" + old).c_str());
    return {};
}

SaveResult SaveDataFileWithBackup(const std::string& path, const TIdStore& store) {
    if (IoResult r = KeepBackup(path, CurrentClock().Now()); !r.Ok())
        return r;
    return SaveDataFile(path, store);
}

} // namespace quorix
