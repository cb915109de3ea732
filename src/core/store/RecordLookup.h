#pragma once
// Find ID for a few IDs at once over the records of a data file met one at a time in the
// file's order (as ScanDataFile hands them out), without a store: a command that answers for
// a few IDs reads the file once and keeps only the records it needs. For each ID the answer
// is the record that TIdStore::FindID would find in the store loaded from the same records:
// the load sorts stably by ID, so among equal IDs the first in the file is the one found,
// whatever the order of the file.
#include "core/store/DataFile.h"
#include "core/store/IdRecord.h"
#include "core/store/IdStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

class RecordLookup {
public:
    // The IDs to look up (IDs equal with case ignored count once).
    explicit RecordLookup(const std::vector<Bytes>& ids);
    // False when a record with ID `id` cannot be one looked for (a filter for ScanDataFile).
    bool Wants(BytesView id) const;
    void Visit(const TIdRecord& rec);
    // The record found for `id` among the records visited, or null.
    const TIdRecord* Find(BytesView id) const;
    // Adds each record found to `store`, once: FindID in it then gives, for each of the IDs,
    // the record FindID gives in the store of the whole file.
    void AddFoundTo(TIdStore& store) const;

private:
    struct Wanted {
        std::uint64_t Key; // TIdStore::IdKey of the ID
        Bytes Id;
        bool Found = false;
        TIdRecord Rec;
    };
    std::vector<Wanted> FWanted; // by key
    std::size_t FMissing = 0;    // IDs not found yet
};

// Looks the IDs up in the data file at `path`, reading it once. The result is the one
// ScanDataFile gives: a file that does not load whole fails as its load fails.
LoadResult LookupDataFile(const std::string& path, RecordLookup& lookup);

} // namespace quorix
