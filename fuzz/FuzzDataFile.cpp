// The data file reader over arbitrary bytes.
#include "core/store/DataFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorix::MemorySource src(std::string_view(reinterpret_cast<const char*>(data), size));
    quorix::TIdStore store;
    const quorix::LoadResult r = quorix::ReadDataFile(src, "fuzz.dat", store);
    // Whatever was read must be a consistent store.
    for (int i = 0; i < store.Count(); ++i) {
        if (store.IdAt(i)->IdIndex != i || store.HandleAt(i)->HandleIndex != i)
            __builtin_trap();
        (void)store.FindID(store.IdAt(i)->Rec.ID());
    }
    (void)r;
    return 0;
}
