#pragma once
// Synthetic data for benchmarks: a store of n records with unique IDs and varied handles.
#include "core/store/IdStore.h"

#include <string>

namespace quorix::bench {

// The i-th ID of a dense, sorted set: AAA00000, AAA00001, ...
std::string BenchId(int i);
// A record with ID BenchId(i), a handle, full memos and stamps.
TIdRecord BenchRecord(int i);
// Fills `store` with n records (as a load would).
void FillStore(TIdStore& store, int n);

} // namespace quorix::bench
