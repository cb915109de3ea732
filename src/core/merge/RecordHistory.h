#pragma once
// A record's values in every kept version of the data file: the file itself, its backups
// (newest first) and the sync tools' conflict copies moved among them, each version with the
// time and writer that lineage recorded for it (else the file's own time and no writer).
#include "core/store/IdRecord.h"
#include "core/text/Bytes.h"

#include <string>
#include <vector>

namespace quorix {

struct HistoryVersion {
    std::string Path;               // the version's file
    bool Current = false;           // the data file itself
    Bytes When;                     // stamp text of the version's time
    std::string Writer;             // "-" when lineage does not know it
    std::vector<TIdRecord> Records; // the records of the ID there, in ID-list order; empty: absent
};

// The versions of `dataFile` that load, in the order above, each with the records whose ID
// equals `id` as Find ID compares.
std::vector<HistoryVersion> RecordHistory(const std::string& dataFile, BytesView id);

} // namespace quorix
