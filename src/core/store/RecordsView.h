#pragma once
// A read-only list of records in ID-list order: a vector's, or a store's (read in place,
// without a copy and without counting as changed for the store's merge base).
#include "core/store/IdStore.h"

#include <vector>

namespace quorix {

class RecordsView {
public:
    RecordsView(const std::vector<TIdRecord>& v) : FVector(&v) {}
    RecordsView(const TIdStore& s) : FStore(&s) {}
    // Records held elsewhere, in this order.
    RecordsView(const std::vector<const TIdRecord*>& p) : FPointers(&p) {}
    std::size_t size() const {
        return FVector     ? FVector->size()
               : FPointers ? FPointers->size()
                           : static_cast<std::size_t>(FStore->Count());
    }
    const TIdRecord& operator[](std::size_t i) const {
        return FVector     ? (*FVector)[i]
               : FPointers ? *(*FPointers)[i]
                           : FStore->IdAt(static_cast<int>(i))->Rec.Record();
    }

private:
    const std::vector<TIdRecord>* FVector = nullptr;
    const std::vector<const TIdRecord*>* FPointers = nullptr;
    const TIdStore* FStore = nullptr;
};

} // namespace quorix
