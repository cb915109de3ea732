// A data file's records read where they lie (FileRecords) and looked up in one pass
// (RecordLookup), over arbitrary bytes, against the full load: a file that FileRecords
// serves loads whole, in the current layout and in the file's order; a file that loads so is
// served; a change spliced into it writes the bytes the store writes after the same change;
// and the lookup finds what Find ID finds.
#include "FuzzCheck.h"
#include "core/store/DataFile.h"
#include "core/store/FileRecords.h"
#include "core/store/RecordLookup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using quorix::Bytes;
using quorix::BytesView;
using quorix::TIdRecord;

// A file in memory holding `bytes`, or -1.
int MemoryFile(std::string_view bytes) {
    const int fd = ::memfd_create("fuzz.dat", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(w);
    }
    return fd;
}

// The same change on either list, chosen by `how`: set a memo, remove or insert near `id`.
void Change(quorix::RecordList& list, BytesView id, std::uint8_t how) {
    const quorix::IdRun run = list.FindRun(id);
    switch (how % 4) {
    case 0:
        if (run.Count > 0)
            list.SetField(run.First + how / 4 % run.Count, quorix::MemoField(1 + how % 7), "memo");
        break;
    case 1:
        if (run.Count > 0)
            list.Remove(run.First);
        break;
    case 2: {
        TIdRecord rec;
        rec.Set(quorix::Field::ID, id);
        rec.Set(quorix::Field::Handle, "new");
        list.Insert(rec);
        break;
    }
    default:
        if (list.Count() > 0)
            list.SetField(how % list.Count(), quorix::Field::Handle, "renamed");
        if (list.Count() > 1)
            list.Remove(list.Count() - 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    quorix::TIdStore store;
    quorix::MemorySource src(file);
    const quorix::LoadResult loaded = quorix::ReadDataFile(src, "fuzz.dat", store);

    // An ID to look up and change: a stored one (the last byte picks which), else the file's
    // first bytes.
    Bytes id(file.substr(0, std::min<std::size_t>(size, 8)));
    if (store.Count() > 0)
        id = Bytes(store.IdAt(data[size - 1] % store.Count())->Rec.ID());
    Bytes other = id;
    for (char& c : other)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            c = static_cast<char>(c ^ 0x20);

    quorix::RecordLookup lookup({id, other, Bytes(file.substr(size / 2, 8))});
    quorix::MemorySource scanSrc(file);
    const quorix::LoadResult scanned = quorix::ScanDataFile(
        scanSrc, "fuzz.dat", [&](BytesView seen) { return lookup.Wants(seen); },
        [&](const TIdRecord& rec) { lookup.Visit(rec); });
    FUZZ_CHECK(scanned.Status == loaded.Status && scanned.Message == loaded.Message);
    FUZZ_CHECK(scanned.Records == loaded.Records);
    for (const Bytes& look : {id, other, Bytes(file.substr(size / 2, 8))}) {
        const int at = store.FindID(look);
        const TIdRecord* found = lookup.Find(look);
        FUZZ_CHECK((found != nullptr) == (at >= 0));
        if (found)
            FUZZ_CHECK(found->Bytes == store.IdAt(at)->Rec.Record().Bytes);
    }

    const int fd = MemoryFile(file);
    if (fd < 0)
        return 0;
    quorix::FileRecords records;
    const bool served = records.Read(fd);
    // Served exactly when the file loads whole, in the current layout, and the load's sort
    // left every record where it was in the file.
    bool inFileOrder = loaded.Ok() && loaded.RecordSize == static_cast<int>(TIdRecord::kSize);
    for (int i = 0; inFileOrder && i < store.Count(); ++i)
        inFileOrder = std::memcmp(store.IdAt(i)->Rec.Record().Bytes.data(),
                                  data + (static_cast<std::size_t>(i) + 1) * TIdRecord::kSize,
                                  TIdRecord::kSize) == 0;
    FUZZ_CHECK(served == inFileOrder);
    if (served) {
        const std::uint8_t how = size > 1 ? data[size - 2] : 0;
        quorix::StoreRecordList inStore(store);
        Change(inStore, id, how);
        Change(records, id, how);
        quorix::StringSink fromStore, spliced;
        FUZZ_CHECK(quorix::WriteDataFile(fromStore, store).Ok());
        FUZZ_CHECK(records.Write(spliced).Ok());
        FUZZ_CHECK(spliced.Bytes() == fromStore.Bytes());
        const std::vector<TIdRecord> listed = records.Records();
        FUZZ_CHECK(records.Error() == 0 &&
                   listed.size() == static_cast<std::size_t>(store.Count()));
        for (std::size_t i = 0; i < listed.size(); ++i)
            FUZZ_CHECK(listed[i].Bytes == store.IdAt(static_cast<int>(i))->Rec.Record().Bytes);
    }
    ::close(fd);
    return 0;
}
