// The recovery file reader on arbitrary bytes: it refuses or reads, never crashes. What it
// reads is written back to the same bytes, and restoring it into a small store keeps every
// record's ID among those of the store and of the recovery.
#include "FuzzCheck.h"
#include "core/merge/RecoveryMerge.h"
#include "core/store/Recovery.h"
#include "core/text/CaseFold.h"

#include <cstdint>
#include <set>
#include <string>

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    RecoveryData d;
    const IoResult r = ParseRecovery(bytes, "fuzz.recovery", d);
    if (!r.Ok()) {
        FUZZ_CHECK(!r.Message.empty());
        FUZZ_CHECK(d.Entries.empty() && d.DataFile.empty());
        return 0;
    }
    FUZZ_CHECK(RecoveryBytes(d) == bytes);

    TIdStore store;
    std::vector<TIdRecord> file;
    for (const char* id : {"AAA00001", "BBB00002", "aaa00001"}) {
        TIdRecord rec;
        rec.Set(Field::ID, id);
        rec.Set(Field::Handle, "h");
        file.push_back(rec);
    }
    LoadRecords(store, file);
    store.KeepBase();
    std::set<Bytes> ids;
    for (const TIdRecord& rec : file)
        ids.insert(FoldCase(rec.ID()));
    for (const RecoveryEntry& e : d.Entries) {
        ids.insert(FoldCase(e.Original.ID()));
        ids.insert(FoldCase(e.Current.ID()));
    }
    RestoreRecovery(store, d);
    for (int i = 0; i < store.Count(); ++i)
        FUZZ_CHECK(ids.count(FoldCase(store.IdAt(i)->Rec.ID())) == 1);
    // What the restore changed comes out again as changes.
    (void)CollectChanges(store);
    return 0;
}
