#pragma once
// The data file: fixed-size records and nothing else. Record 0 is a header whose first
// field holds the version text "v1.22"; records 1..n are the members in IDlist order.
// Older files with 626-byte (no last-pick stamp) and 234-byte (24-byte memos) records are
// read and widened; they are written in the current 651-byte layout by the next save.
#include "core/store/ByteStream.h"
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "core/store/IoResult.h"
#include "core/store/RecordsView.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace quorix {

inline constexpr const char* kDataFileVersion = "v1.22";

// Status: Ok (every record read), Missing (no such file; a directory, FIFO or device is none
// either), NotDataFile (the version text does not begin with "v") or ReadError (a read
// failed part-way; the records before it are in the store).
struct LoadResult : IoResult {
    int RecordSize = 0;       // 651, 626 or 234 once the version was read
    std::int64_t Records = 0; // records added to the store
    FileStamp Stamp;          // the file that was read, as it was opened
};

// Called after each record with (records read, header included; records in the file,
// header included). The total may exceed 65,535: callers scale their progress display.
using LoadProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// "読込ｴﾗｰ: " and the text of the failure `err` (an errno value or kErrReadPastEnd).
std::string ReadErrorMessage(int err);

// Record size for a version text (at most its first five bytes count); 0 when refused.
int RecordSizeForVersion(BytesView version);

// Widens an old record (626 or 234 bytes) into the current layout; LastPick := FirstRegist.
TIdRecord ConvertRecord(const unsigned char* bytes, int recordSize);

// Reads a data file from `src` into `store` (which the caller emptied). `name` goes into the
// messages. The store is renumbered whatever happens.
LoadResult ReadDataFile(ByteSource& src, const std::string& name, TIdStore& store,
                        const LoadProgress& progress = {});
LoadResult LoadDataFile(const std::string& path, TIdStore& store,
                        const LoadProgress& progress = {});
// As above, giving up before its next read once `stop` is set: the result is then a read
// error (ECANCELED) and the store holds the records read so far.
LoadResult LoadDataFile(const std::string& path, TIdStore& store, const LoadProgress& progress,
                        const std::atomic<bool>& stop);

// One pass over the records of a data file, without a store: `visit` sees each record, in
// the file's order, widened to the current layout as the loader widens it. The result (status,
// message, records seen) is the one LoadDataFile gives for the same file, and a failure
// part-way comes after the records read before it. For a command that looks at every record
// once and needs neither sorted list.
using RecordVisitor = std::function<void(const TIdRecord& rec)>;
LoadResult ScanDataFile(ByteSource& src, const std::string& name, const RecordVisitor& visit);
LoadResult ScanDataFile(const std::string& path, const RecordVisitor& visit);
// As above, `visit` seeing only the records whose ID (as TIdRecord::ID reads it) `wanted`
// accepts: the others are passed over without being copied. For a command that looks for a
// few IDs.
using IdFilter = std::function<bool(BytesView id)>;
LoadResult ScanDataFile(ByteSource& src, const std::string& name, const IdFilter& wanted,
                        const RecordVisitor& visit);
LoadResult ScanDataFile(const std::string& path, const IdFilter& wanted,
                        const RecordVisitor& visit);

// Status: Ok or WriteError, with the message "書込ｴﾗｰ: " + the failure's text.
using SaveResult = IoResult;

// Writes the header and every record in IDlist order: 651 x (n + 1) bytes. Ok or
// WriteError, as SaveDataFile.
SaveResult WriteDataFile(ByteSink& sink, const TIdStore& store);
// The same for records in ID-list order (a merge's result, written without a store).
SaveResult WriteDataFile(ByteSink& sink, RecordsView records);
// Replaces the file at `path` safely (temporary file, sync, rename); on failure the old
// file stays whole.
SaveResult SaveDataFile(const std::string& path, const TIdStore& store);

} // namespace quorix
