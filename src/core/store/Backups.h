#pragma once
// Backups of the data file: before a save replaces the file, the file being replaced is
// copied into a folder beside it named after it ("IDHANDLE.DAT.backup/"), as
// "IDHANDLE.DAT.yyyyMMdd-HHmmss" by the program clock's local time (with "-2", "-3"... when
// one second holds several saves). Kept are the last 10 backups and the first of each day
// for 30 days; older ones are removed. A backup is written as safely as the file (a
// temporary file, synced, renamed) and takes the data file's mode; the folder is made
// user-only.
#include "core/store/DataFile.h"

#include <ctime>
#include <string>
#include <vector>

namespace quorix {

inline constexpr int kBackupsKept = 10;
inline constexpr int kBackupDaysKept = 30;

struct BackupName {
    std::string File; // the name within the folder
    std::tm Time{};   // local time of the save, from the name
    int Sequence = 1; // 1, or the n of a "-n" suffix
};

std::string BackupFolder(const std::string& dataFile);

// The backup's time and sequence when `file` is a backup name of the data file named
// `base` (its name without folder); false otherwise.
bool ReadBackupName(const std::string& base, const std::string& file, BackupName& out);

// Of `names` (any order), the ones the rotation removes when it is `now`: all but the 10
// newest and, of the rest, the first of each day less than 30 days before now's day.
std::vector<std::string> BackupsToRemove(std::vector<BackupName> names, const std::tm& now);

struct BackupInfo {
    std::string Path;
    std::tm Time{};
    std::int64_t Size = 0;
    std::int64_t Records = -1; // -1 when the backup does not load
};

// The backups of `dataFile`, newest first.
std::vector<BackupInfo> ListBackups(const std::string& dataFile);

// Copies the file at `dataFile` (when there is one) into its backup folder and rotates the
// folder. Ok, or WriteError with the message "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: " + the failure's text.
IoResult KeepBackup(const std::string& dataFile, const std::tm& now);

// A save that keeps the replaced file first (by the program clock's time); when no backup can
// be kept the file is not touched and the backup's failure is returned.
SaveResult SaveDataFileWithBackup(const std::string& path, const TIdStore& store);

} // namespace quorix
