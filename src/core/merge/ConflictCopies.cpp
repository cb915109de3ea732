#include "core/merge/ConflictCopies.h"

#include "core/lineage/ContentHash.h"
#include "core/merge/DataFileUpdate.h"
#include "core/store/Backups.h"
#include "core/store/IoError.h"
#include "core/store/PathParts.h"
#include "core/text/CaseFold.h"
#include "core/text/Stamp.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace quorix {
namespace {

bool Digits(const std::string& s, std::size_t at, std::size_t n) {
    if (at + n > s.size())
        return false;
    for (std::size_t k = at; k < at + n; ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    return true;
}

bool StartsWith(const std::string& s, std::size_t at, const std::string& what) {
    return s.compare(at, what.size(), what) == 0;
}

// "YYYY-MM-DD" at `at`.
bool IsoDate(const std::string& s, std::size_t at) {
    return Digits(s, at, 4) && s.size() > at + 9 && s[at + 4] == '-' && Digits(s, at + 5, 2) &&
           s[at + 7] == '-' && Digits(s, at + 8, 2);
}

// What lies between NAME and .EXT in a conflict copy's name.
bool IsConflictMark(const std::string& m) {
    // ".sync-conflict-YYYYMMDD-HHMMSS-DEVICE"
    const std::string sync = ".sync-conflict-";
    if (StartsWith(m, 0, sync)) {
        const std::size_t at = sync.size();
        if (!Digits(m, at, 8) || m.size() <= at + 16 || m[at + 8] != '-' || !Digits(m, at + 9, 6) ||
            m[at + 15] != '-')
            return false;
        const std::string device = m.substr(at + 16);
        return !device.empty() && std::all_of(device.begin(), device.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        });
    }
    // " (conflicted copy YYYY-MM-DD HHMMSS)", " (HOST's conflicted copy YYYY-MM-DD)"
    if (!StartsWith(m, 0, " (") || m.back() != ')')
        return false;
    const std::string copy = "conflicted copy ";
    const std::size_t at = m.find(copy);
    if (at == std::string::npos)
        return false;
    const std::size_t date = at + copy.size();
    if (!IsoDate(m, date))
        return false;
    const std::string rest = m.substr(date + 10);
    return rest == ")" ||
           (rest.size() == 8 && rest[0] == ' ' && Digits(rest, 1, 6) && rest.back() == ')');
}

std::string Stem(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Ext(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// A conflict copy moved into the backup folder: its own name, perhaps with ".N" added.
bool IsMovedCopyName(const std::string& name, const std::string& of) {
    if (IsConflictCopyName(name, of))
        return true;
    const auto dot = name.rfind('.');
    return dot != std::string::npos && Digits(name, dot + 1, name.size() - dot - 1) &&
           name.size() > dot + 1 && IsConflictCopyName(name.substr(0, dot), of);
}

} // namespace

bool IsConflictCopyName(const std::string& name, const std::string& of) {
    const std::string stem = Stem(of), ext = Ext(of);
    if (name.size() <= stem.size() + ext.size() || !StartsWith(name, 0, stem) ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    return IsConflictMark(name.substr(stem.size(), name.size() - stem.size() - ext.size()));
}

std::vector<std::string> FindConflictCopies(const std::string& file) {
    std::vector<std::string> found;
    const std::string folder = FolderOf(file), name = NameOf(file);
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return found;
    while (const dirent* e = ::readdir(d)) {
        if (!IsConflictCopyName(e->d_name, name))
            continue;
        const std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(path);
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

namespace {

// A conflict copy moved into a backup folder, with the time it was moved in (the change time
// a rename sets).
struct Moved {
    std::string Name;
    std::int64_t Sec, Nsec;
};

// The moved copies in `folder`, oldest first: ordered by when they were moved in, never by
// the time in a name.
std::vector<Moved> MovedIn(const std::string& folder, const std::string& of) {
    std::vector<Moved> moved;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return moved;
    while (const dirent* e = ::readdir(d)) {
        if (!IsMovedCopyName(e->d_name, of))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            moved.push_back({e->d_name, st.st_ctim.tv_sec, st.st_ctim.tv_nsec});
    }
    ::closedir(d);
    std::sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) {
        return std::tie(a.Sec, a.Nsec, a.Name) < std::tie(b.Sec, b.Nsec, b.Name);
    });
    return moved;
}

} // namespace

std::vector<std::string> MovedConflictCopies(const std::string& dataFile) {
    std::vector<std::pair<Moved, std::string>> all;
    for (const std::string& folder : {BackupFolder(dataFile), StateBackupFolder(dataFile)})
        for (Moved& m : MovedIn(folder, NameOf(dataFile)))
            all.emplace_back(m, folder + "/" + m.Name);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return std::tie(b.first.Sec, b.first.Nsec, b.second) <
               std::tie(a.first.Sec, a.first.Nsec, a.second);
    });
    std::vector<std::string> out;
    for (auto& [m, path] : all)
        out.push_back(std::move(path));
    return out;
}

std::vector<std::string> RotateMovedCopies(const std::string& dataFile, const std::tm& now) {
    std::vector<std::string> removed;
    for (const std::string& folder : {BackupFolder(dataFile), StateBackupFolder(dataFile)}) {
        const std::vector<Moved> moved = MovedIn(folder, NameOf(dataFile));
        std::vector<BackupName> names;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            BackupName n;
            n.File = moved[i].Name;
            const std::time_t t = static_cast<std::time_t>(moved[i].Sec);
            ::localtime_r(&t, &n.Time);
            n.Order = static_cast<std::int64_t>(i) + 1;
            names.push_back(n);
        }
        for (const std::string& name : BackupsToRemove(names, now))
            if (::unlink((folder + "/" + name).c_str()) == 0)
                removed.push_back(folder + "/" + name);
    }
    return removed;
}

IoResult MoveIntoBackups(const std::string& dataFile, const std::string& file,
                         std::string* movedTo) {
    IoResult r;
    std::string folder = BackupFolder(dataFile);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        // The folder is made by the first backup; a save has just made one, or keeps them
        // in the state folder.
        folder = StateBackupFolder(dataFile);
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
            r.Fail(IoStatus::WriteError, ENOENT,
                   "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: [" + file + "]を移すﾌｫﾙﾀﾞがありません");
            return r;
        }
    }
    const std::string name = NameOf(file);
    for (int n = 1; n < 1000; ++n) {
        const std::string to = folder + "/" + name + (n == 1 ? "" : "." + std::to_string(n));
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            if (movedTo)
                *movedTo = to;
            return r;
        }
        if (errno != EEXIST) {
            const int err = errno;
            r.Fail(IoStatus::WriteError, err,
                   "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: [" + file + "]を[" + folder +
                       "]へ移せません: " + IoErrorText(err));
            return r;
        }
    }
    r.Fail(IoStatus::WriteError, EEXIST, "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: [" + file + "]を移せません");
    return r;
}

std::vector<ConflictMerge> MergeConflictCopies(const std::string& dataFile,
                                               const std::string& iniFile, bool refuseShrink) {
    std::vector<ConflictMerge> done;
    for (const std::string& copy : FindConflictCopies(dataFile)) {
        ConflictMerge m;
        m.Copy = copy;
        TIdStore copyStore;
        const LoadResult loaded = LoadDataFile(copy, copyStore);
        if (!loaded.Ok()) {
            m.Message = loaded.Message;
            done.push_back(std::move(m));
            continue;
        }
        const std::vector<TIdRecord> theirs = StoreRecords(copyStore);
        copyStore.AllDataClear();
        // The base is the nearest version both were made from, as lineage knows it. A
        // sync tool makes the older side the copy: the file's values are the newer ones.
        MergeOptions options;
        options.TheirsHash = HashFile(copy);
        options.TheirsPath = copy;
        options.RefuseShrink = refuseShrink;
        MergeUpdate u = MergeIntoDataFile(dataFile, nullptr, theirs, options);
        m.BasePath = u.BasePath;
        if (u.ShrinkRefused) {
            m.Merge = std::move(u.Merge);
            m.ShrinkRefused = true;
            m.RecordsHere = u.RecordsHere;
            done.push_back(std::move(m));
            continue;
        }
        m.Merge = std::move(u.Merge);
        m.BackupPath = u.BackupPath;
        m.OtherVersions = u.OtherVersions;
        if (!u.Ok()) {
            m.Message = u.Message;
            done.push_back(std::move(m));
            continue;
        }
        // The records are in the data file now; the copy is kept, out of the way.
        m.Merge.Records.clear();
        if (const IoResult moved = MoveIntoBackups(dataFile, copy, &m.MovedTo); !moved.Ok())
            m.Message = moved.Message;
        else
            m.Merged = true;
        done.push_back(std::move(m));
    }
    RotateMovedCopies(dataFile, CurrentClock().Now());
    if (!iniFile.empty())
        for (const std::string& copy : FindConflictCopies(iniFile))
            MoveIntoBackups(dataFile, copy);
    return done;
}

} // namespace quorix
