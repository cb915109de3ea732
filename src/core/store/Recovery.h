#pragma once
// The recovery file: the changes made here since the data file was last loaded or saved,
// kept on disk while they are not saved, so that a session end, a signal, a lost display or
// a crash loses nothing. It holds the changes only, never the whole store.
//
// One file per data file, in the user's state folder ($XDG_STATE_HOME/QuorixW, by default
// ~/.local/state/QuorixW), named after the data file: "NAME.HASH.recovery", HASH being 16
// hex digits of the data file's full path. It is written whole or not at all (temporary
// file, sync, rename) and is readable by this user only (0600, in a 0700 folder).
//
// Layout, version 1 (integers little-endian):
//   "QuorixW recovery 1\n"                      the kind and version of the file
//   u32 n, n bytes                              the data file's full path (1 .. 4096 bytes)
//   u8 exists, u64 device, u64 inode,           the data file as last loaded or saved (the
//   i64 seconds, i64 nanoseconds, i64 size      base of the changes)
//   u32 base count                              records in that file
//   u8 flags                                    1: records edited, 2: pick stamps written
//   u32 entries, then each entry:               the records of every ID that changed
//     u8 tag, 651 bytes [, 651 bytes]           'C' changed: original, then as it is now;
//                                               'A' added: the record; 'R' removed: the
//                                               original; 'S' same: a record of such an ID
//                                               that did not change
//   u64 check                                   FNV-1a of every byte before it
// A record is the data file's 651-byte record. For each ID (case folded), the base's
// records are the originals of its C, R and S entries and the records here those of its C,
// A and S entries, each in ID-list order.
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "core/store/IoResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

inline constexpr const char* kRecoveryMagic = "QuorixW recovery 1\n";
// The largest recovery file read: every record of a full data file changed, twice over.
inline constexpr std::size_t kRecoveryFileLimit = 256u << 20;

struct RecoveryEntry {
    char Tag = 'S';     // 'C', 'A', 'R' or 'S'
    TIdRecord Original; // C, R, S
    TIdRecord Current;  // C, A, S
};

struct RecoveryData {
    std::string DataFile; // the data file's full path
    FileStamp BaseStamp;  // the data file as last loaded or saved
    std::uint32_t BaseCount = 0;
    bool DataEdited = false;
    bool StampChanged = false;
    std::vector<RecoveryEntry> Entries;

    // The base's and the present records of the IDs that changed, in ID-list order.
    std::vector<TIdRecord> BaseRecords() const;
    std::vector<TIdRecord> OurRecords() const;
};

// The user's folder for recovery files (not made here).
std::string RecoveryFolder();
// The full path of a data file as recovery files name it (links resolved where they exist).
std::string RecoveryDataPath(const std::string& dataFile);
// The recovery file of a data file.
std::string RecoveryFileFor(const std::string& dataFile);

// The changes of `store` since its base (KeepBase): every ID with a record added, removed or
// changed, each with all its records. Costs the changes, not the store, while a journal is
// kept; a store with an explicit base is compared with it whole.
std::vector<RecoveryEntry> CollectChanges(const TIdStore& store);

// The file's bytes, and the reading of them. A damaged file is refused as a whole with a
// message in the program's words ("復元ﾌｧｲﾙ[...]は...") and `out` left empty.
std::string RecoveryBytes(const RecoveryData& data);
IoResult ParseRecovery(const std::string& bytes, const std::string& name, RecoveryData& out);

// Writes the recovery file at `path` (its folder made 0700 where missing), replacing any
// older one whole. WriteError with "書込ｴﾗｰ: " and the failure's text.
IoResult WriteRecoveryFile(const std::string& path, const RecoveryData& data);
// Reads the recovery file at `path`: Missing when there is none; NotReadable, ReadError or
// NotDataFile (damaged, or of another data file than `dataFile` when it is given) with the
// message.
IoResult LoadRecoveryFile(const std::string& path, RecoveryData& out,
                          const std::string& dataFile = {});
// For a reader of the data file that leaves recovery files alone (the command-line tool):
// "復元ﾌｧｲﾙ[...]があります ..." when the data file has one, else empty.
std::string RecoveryNotice(const std::string& dataFile);
// Moves a recovery file aside as a kept copy ("....recovery.1", ".2", ... the first free
// number), so that it is offered no more. Returns the new name, empty when it could not.
std::string KeepRecoveryAside(const std::string& path);
// The name KeepRecoveryAside would give the recovery file at `path` now (the first free
// number), for telling the user where it goes.
std::string RecoveryAsideName(const std::string& path);

} // namespace quorix
