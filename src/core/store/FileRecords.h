#pragma once
// A data file's records read where they lie, for a change of a few of them: the file is read
// once to learn the ID of each record; a change is kept as one splice (the records between
// two positions replaced by others); writing streams the file's own bytes before and after
// the splice with the splice's records between them. No store is built, nothing is sorted
// and no copy of the whole file is held.
//
// This serves a whole file in the current layout whose records are in IDlist order already,
// as every save writes them (the loader's stable sort then keeps them where they are, so
// file positions are IDlist positions). Open says whether the file is one; any other file
// (missing, damaged, of an older layout, out of order) is left to the store, which reads it
// and says what is wrong with it.
#include "core/store/DataFile.h"
#include "core/store/FileStamp.h"
#include "core/store/RecordList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

class FileRecords : public RecordList {
public:
    FileRecords() = default;
    FileRecords(const FileRecords&) = delete;
    FileRecords& operator=(const FileRecords&) = delete;
    ~FileRecords() override;

    // Opens the data file at `path` and reads the IDs of its records. True when the file can
    // be served (see above); false for any other.
    bool Open(const std::string& path);
    // As Open, over a descriptor open for reading (not closed here; it must stay open while
    // this list is used).
    bool Read(int fd);
    // The file as it was opened.
    const FileStamp& Stamp() const { return FStamp; }

    int Count() const override {
        return static_cast<int>(FIds.size() - (FTo - FFrom) + FIns.size());
    }
    IdRun FindRun(BytesView id) const override;
    TIdRecord At(int pos) const override;
    void SetField(int pos, Field f, BytesView value) override;
    void Remove(int pos) override;
    int Insert(const TIdRecord& rec) override;

    // The failure (an errno value or kErrReadPastEnd) of a read of a record that At or a
    // change made; 0 when none failed. The file is then no longer whole: nothing is written.
    int Error() const { return FError; }
    // Writes the header and the records in IDlist order: the bytes WriteDataFile writes for
    // the same records. Ok, or the failure of the write or of a read of the file.
    SaveResult Write(ByteSink& sink) const;
    // The records in IDlist order (for a merge with a version another writer put in place);
    // a failed read sets Error.
    std::vector<TIdRecord> Records() const;

private:
    using IdField = std::array<std::uint8_t, 9>; // a record's ID field as it lies in the file
    bool ReadIds();
    BytesView IdAt(int pos) const;
    std::uint64_t KeyAt(int pos) const;
    // The file's record `i` (0-based, after the header) into `rec`; false when the read fails.
    bool ReadOriginal(std::size_t i, TIdRecord& rec) const;
    // Makes position `pos` one of the splice's records, or (Gap) a place between them.
    void Cover(int pos);
    void CoverGap(int pos);
    // Adds the file's records [from, to) to the splice's records at `at`.
    void TakeOriginals(std::size_t from, std::size_t to, std::size_t at);

    int FFd = -1;
    bool FOwnFd = false;
    FileStamp FStamp;
    std::vector<IdField> FIds;        // the ID field of each record of the file
    std::vector<std::uint64_t> FKeys; // TIdStore::IdKey of each
    // The splice: the file's records [FFrom, FTo) are replaced by FIns.
    std::size_t FFrom = 0, FTo = 0;
    bool FSpliced = false;
    std::vector<TIdRecord> FIns;
    mutable int FError = 0;
};

} // namespace quorix
