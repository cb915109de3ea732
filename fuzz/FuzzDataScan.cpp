// The one-pass scan of a data file over arbitrary bytes, against the full load: the same
// status, message and record count, the same records (in the store's order once sorted
// stably by ID, so equal IDs keep their order in the file), and the same answers to Find ID
// and the memo search as the loaded store gives.
#include "FuzzCheck.h"
#include "core/browse/RecordScan.h"
#include "core/browse/Search.h"
#include "core/pick/ResultList.h"
#include "core/store/DataFile.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using quorix::Bytes;
using quorix::BytesView;
using quorix::TIdRecord;

// Both lists hold the same lines, with the same marks, in the same order.
bool SameLines(const quorix::ResultList& a, const quorix::ResultList& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.At(i).Text != b.At(i).Text || a.At(i).NewMark != b.At(i).NewMark)
            return false;
    return true;
}

// Find ID by scanning agrees with the loaded store.
void CheckFindId(std::string_view file, const quorix::TIdStore& store, BytesView id) {
    quorix::FindIdScan find(id);
    quorix::MemorySource src(file);
    (void)quorix::ScanDataFile(src, "fuzz.dat", [&](const TIdRecord& rec) { find.Visit(rec); });
    const int at = store.FindID(id);
    FUZZ_CHECK(find.Found() == (at >= 0));
    if (at >= 0)
        FUZZ_CHECK(find.Record().Bytes == store.IdAt(at)->Rec.Record().Bytes);
}

// The memo search by scanning agrees with the loaded store.
void CheckSearch(std::string_view file, const quorix::TIdStore& store, BytesView text) {
    quorix::MemoSearchScan scan(text);
    quorix::MemorySource src(file);
    (void)quorix::ScanDataFile(src, "fuzz.dat", [&](const TIdRecord& rec) { scan.Visit(rec); });
    quorix::ResultList fromScan;
    quorix::ResultList fromStore;
    const int hits = scan.Finish(fromScan);
    FUZZ_CHECK(hits == quorix::SearchMemos(store, text, fromStore));
    FUZZ_CHECK(SameLines(fromScan, fromStore));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);

    quorix::TIdStore store;
    quorix::MemorySource loadSrc(file);
    const quorix::LoadResult loaded = quorix::ReadDataFile(loadSrc, "fuzz.dat", store);

    std::vector<TIdRecord> seen;
    quorix::MemorySource scanSrc(file);
    const quorix::LoadResult scanned = quorix::ScanDataFile(
        scanSrc, "fuzz.dat", [&](const TIdRecord& rec) { seen.push_back(rec); });

    FUZZ_CHECK(scanned.Status == loaded.Status);
    FUZZ_CHECK(scanned.Error == loaded.Error);
    FUZZ_CHECK(scanned.Message == loaded.Message);
    FUZZ_CHECK(scanned.RecordSize == loaded.RecordSize);
    FUZZ_CHECK(scanned.Records == loaded.Records);
    FUZZ_CHECK(seen.size() == static_cast<std::size_t>(store.Count()));

    // The store lists the records by ID, equal IDs in the order of the file.
    std::vector<TIdRecord> byId = seen;
    std::stable_sort(byId.begin(), byId.end(), [](const TIdRecord& a, const TIdRecord& b) {
        return quorix::CompareFolded(a.ID(), b.ID()) < 0;
    });
    for (int i = 0; i < store.Count(); ++i)
        FUZZ_CHECK(byId[static_cast<std::size_t>(i)].Bytes == store.IdAt(i)->Rec.Record().Bytes);

    // Find ID: a stored ID (the last byte picks which), the same ID in the other letter case,
    // and an ID made of the file's first bytes (mostly not stored).
    if (!seen.empty()) {
        const BytesView id = seen[data[size - 1] % seen.size()].ID();
        CheckFindId(file, store, id);
        Bytes flipped(id);
        for (char& c : flipped)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                c = static_cast<char>(c ^ 0x20);
        CheckFindId(file, store, flipped);
    }
    CheckFindId(file, store, file.substr(0, std::min<std::size_t>(size, 8)));

    // The memo search: a piece of a stored memo (the last bytes pick which record, field and
    // length), and the file's last bytes.
    if (!seen.empty() && size >= 3) {
        const TIdRecord& rec = seen[data[size - 2] % seen.size()];
        const BytesView memo = rec.Get(quorix::MemoField(1 + data[size - 3] % 7));
        CheckSearch(file, store, memo.substr(memo.size() / 2, 1 + data[size - 1] % 8));
    }
    CheckSearch(file, store, file.substr(size - std::min<std::size_t>(size, 4)));
    return 0;
}
