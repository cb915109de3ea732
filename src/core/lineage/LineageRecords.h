#pragma once
// Lineage records: for every version of the data file that a writer placed, its content hash,
// the hashes of the version(s) it was made from (two for a merge), when and by whom, and the
// backups known to hold versions' bytes. Each writer keeps its own file in the backup folder,
// "NAME.lineage.WRITER", written only by that writer and replaced whole (temporary file,
// sync, rename) or added to at its end (one line, synced), so a sync tool carries it to every
// machine and never meets it changed on two sides. A data file without records, or versions written
// before them, merge as before lineage: without a known base.
//
// The file is text: the line "QuorixW lineage 1", then one line per version, oldest first,
// fields separated by tabs:
//   HASH  PARENTS  TIME  WRITER  STAMP  [HASH@BACKUP ...]
// HASH 32 hex digits; PARENTS "-" or hashes joined by ","; TIME microseconds since 1970 (UTC);
// WRITER 16 hex digits; STAMP the placed file's device.inode.size.seconds.nanoseconds on the
// writer's machine ("-" when unknown), by which the writer knows its own versions again
// without reading them; then any number of backup names (within the backup folder) each with
// the hash of the bytes it holds. Lines that do not read are skipped.
#include "core/lineage/ContentHash.h"
#include "core/store/FileStamp.h"
#include "core/store/IoResult.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorix {

inline constexpr const char* kLineageMagic = "QuorixW lineage 1\n";
// The versions a writer's file keeps (the oldest go first).
inline constexpr std::size_t kLineageKept = 1000;
// A writer's file grows by a line a save up to this many versions past kLineageKept, and is
// then written whole again with the newest kLineageKept.
inline constexpr std::size_t kLineageSlack = 100;
// The largest lineage file read.
inline constexpr std::size_t kLineageFileLimit = 4u << 20;

struct HeldBytes {
    ContentHash Version;
    std::string Backup; // a name within the backup folder
};

struct LineageEntry {
    ContentHash Version;
    std::vector<ContentHash> Parents;
    std::int64_t Time = 0; // microseconds since 1970
    std::string Writer;
    FileStamp Placed; // Exists false when unknown
    std::vector<HeldBytes> Held;
};

// The file name of `writer`'s records of the data file named `dataName` (without folder).
std::string LineageFileName(const std::string& dataName, const std::string& writer);
// The writer named by a lineage file name of the data file `dataName`; empty when `file` is
// none.
std::string LineageWriterOf(const std::string& dataName, const std::string& file);

// The text of `entries`, and the reading of it (never fails: what does not read is skipped;
// at most kLineageKept entries are taken, the newest).
std::string LineageBytes(const std::vector<LineageEntry>& entries);
std::string LineageLine(const LineageEntry& entry);
std::vector<LineageEntry> ParseLineage(std::string_view bytes);

// The records of every writer of `dataFile`, from both backup folders (beside it and in the
// state folder), each file's entries oldest first.
std::vector<LineageEntry> ReadAllLineage(const std::string& dataFile);

// This writer's records of `dataFile` (from the folder where backups go now).
std::vector<LineageEntry> ReadOwnLineage(const std::string& dataFile, const std::string& writer);

// Adds `entry` to this writer's file in `folder` (a backup folder of `dataFile`: a real folder
// of this user's, else nothing is written), dropping the oldest past kLineageKept when
// the file is written whole. Ok, or
// the failure (the data file is not touched either way).
IoResult RecordLineage(const std::string& dataFile, const std::string& folder,
                       const LineageEntry& entry);

} // namespace quorix
