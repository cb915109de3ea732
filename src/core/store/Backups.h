#pragma once
// Backups of the data file: before a save replaces the file, the version being replaced is
// kept in a folder beside it named after it ("IDHANDLE.DAT.backup/"), as
// "IDHANDLE.DAT.yyyyMMdd-HHmmss.NNNNNN": the program clock's local time of the save, then the
// save's sequence number (one more than any backup of the file has). The sequence, never the
// time in the name, orders backups: a clock set back, the repeated hour at the end of
// daylight saving or a name dated in the future do not reorder them. Names of the older
// form "IDHANDLE.DAT.yyyyMMdd-HHmmss[-n]" are read too and count as older than every
// numbered one.
//
// A save whose replaced version is byte for byte the newest backup keeps no new one. Kept are
// the 10 newest backups and the first backup of each of the last 30 days (by the time in
// the name); the rotation removes the others.
//
// The version replaced is kept by a hard link where it can be (no copy: the save replaces
// the file by a rename, so the old file lives on under the backup's name), else by a copy
// written as safely as the file. The folder must be a real folder owned by this user (a
// symbolic link or another user's folder stops the save); it is created user-only whatever
// the umask. When the data file's folder takes no new folder or file (read-only to this
// user), the backups go to "$XDG_STATE_HOME/QuorixW/backups/NAME.HASH/" instead (a folder
// per data file: its name and a hash of its full path).
#include "core/store/DataFile.h"

#include <ctime>
#include <string>
#include <vector>

namespace quorix {

inline constexpr int kBackupsKept = 10;
inline constexpr int kBackupDaysKept = 30;

struct BackupName {
    std::string File;     // the name within the folder
    std::tm Time{};       // local time of the save, from the name
    std::int64_t Order{}; // the sequence number; 0 for the older form of name
    int Sequence = 1;     // the older form: 1, or the n of a "-n" suffix
};

// The backup folder beside the data file, and the one in the user's state folder.
std::string BackupFolder(const std::string& dataFile);
std::string StateBackupFolder(const std::string& dataFile);

// The backup's time and order when `file` is a backup name of the data file named `base`
// (its name without folder); false otherwise.
bool ReadBackupName(const std::string& base, const std::string& file, BackupName& out);

// True when `a` was kept before `b`.
bool KeptBefore(const BackupName& a, const BackupName& b);

// Of `names` (any order), the ones the rotation removes when it is `now`: all but the 10
// newest and, of the rest, the first of each day of the 30 days up to now's day.
std::vector<std::string> BackupsToRemove(std::vector<BackupName> names, const std::tm& now);

struct BackupInfo {
    std::string Path;
    std::tm Time{};
    std::int64_t Size = 0;
    std::int64_t Records = -1; // -1 when the backup does not load
};

// The backups of `dataFile` in both places, newest first.
std::vector<BackupInfo> ListBackups(const std::string& dataFile);

struct BackupResult : IoResult {
    std::string Path;  // the backup holding the replaced version; empty when there was none
    bool Made = false; // false when the newest backup held those bytes already
};

// Keeps the file at `dataFile` (when there is one) as a backup and rotates the folder.
// `allowLink` false makes it a copy (for a file about to be rewritten in place). Ok, or
// WriteError with the message "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: " + the folder + the failure's text.
BackupResult KeepBackup(const std::string& dataFile, const std::tm& now, bool allowLink = true);

// Keeps the open file `fd` (a version of `dataFile` that is no longer in place) as a backup,
// by a link to `at` (its current name) where it can.
BackupResult KeepVersion(const std::string& dataFile, int fd, const std::string& at,
                         const std::tm& now);

// Test hook: the data file's folder counts as taking no new entry (as for a user without
// write access to it), so backups go to the state folder.
void RefuseBackupsBesideForTesting(bool refuse);

// A save that keeps the replaced file first (by the program clock's time); when no backup can
// be kept the file is not touched and the backup's failure is returned.
SaveResult SaveDataFileWithBackup(const std::string& path, const TIdStore& store);

} // namespace quorix
