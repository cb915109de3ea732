#include "BenchData.h"

#include <cstdio>

namespace quorix::bench {

std::string BenchId(int i) {
    char buf[16];
    const int letters = i / 100000;
    std::snprintf(buf, sizeof buf, "%c%c%c%05d", 'A' + letters / 676 % 26, 'A' + letters / 26 % 26,
                  'A' + letters % 26, i % 100000);
    return buf;
}

TIdRecord BenchRecord(int i) {
    TIdRecord rec;
    rec.Set(Field::ID, BenchId(i * 7 + 3));
    char handle[32];
    // Handles in an order unrelated to the IDs, some repeated.
    std::snprintf(handle, sizeof handle, "h%08x", static_cast<unsigned>(i * 2654435761u) >> 4);
    rec.Set(Field::Handle, handle);
    std::string memo(80, 'm');
    for (int m = 1; m <= 7; ++m) {
        memo[static_cast<std::size_t>(m)] = static_cast<char>('0' + (i + m) % 10);
        rec.Set(MemoField(m), memo);
    }
    rec.Set(Field::FirstRegist, "2026/12/15 9:30:00");
    rec.Set(Field::LastPick, "2026/12/15 9:30:00");
    return rec;
}

void FillStore(TIdStore& store, int n) {
    store.BeginLoad();
    for (int i = 0; i < n; ++i)
        store.AppendLoaded(BenchRecord(i));
    store.FinishLoad();
}

} // namespace quorix::bench
