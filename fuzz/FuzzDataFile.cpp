// The data file reader over arbitrary bytes.
#include "FuzzCheck.h"
#include "core/store/DataFile.h"
#include "core/text/CaseFold.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorix::MemorySource src(std::string_view(reinterpret_cast<const char*>(data), size));
    quorix::TIdStore store;
    const quorix::LoadResult r = quorix::ReadDataFile(src, "fuzz.dat", store);
    // Whatever was read must be a consistent store, holding the records the load counted.
    FUZZ_CHECK(r.Records == store.Count());
    for (int i = 0; i < store.Count(); ++i) {
        FUZZ_CHECK(store.IdAt(i)->IdIndex == i && store.HandleAt(i)->HandleIndex == i);
        (void)store.FindID(store.IdAt(i)->Rec.ID());
    }
    if (r.Status == quorix::IoStatus::NotDataFile)
        FUZZ_CHECK(store.Count() == 0);
    if (r.Status != quorix::IoStatus::Ok)
        return 0;
    // Read whole: the file is the header and whole records of its layout, every one of them
    // in the store, in ID order.
    FUZZ_CHECK(r.RecordSize == 651 || r.RecordSize == 626 || r.RecordSize == 234);
    FUZZ_CHECK(size % static_cast<std::size_t>(r.RecordSize) == 0);
    FUZZ_CHECK(static_cast<std::size_t>(store.Count()) ==
               size / static_cast<std::size_t>(r.RecordSize) - 1);
    for (int i = 1; i < store.Count(); ++i)
        FUZZ_CHECK(quorix::CompareFolded(store.IdAt(i - 1)->Rec.ID(), store.IdAt(i)->Rec.ID()) <=
                   0);
    return 0;
}
