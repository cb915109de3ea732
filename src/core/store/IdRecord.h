#pragma once
// One stored member: 651 bytes of length-prefixed CP932 strings, the same bytes in memory
// and in the data file. A field is one length byte, then at most its capacity of text; the
// bytes after the value carry no meaning when read (Set keeps them zero). A length byte is
// never trusted beyond capacity.
#include "core/text/Bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quorix {

enum class Field : int {
    ID = 0,
    Handle,
    Memo1,
    Memo2,
    Memo3,
    Memo4,
    Memo5,
    Memo6,
    Memo7,
    FirstRegist,
    LastPick,
};
constexpr int kFieldCount = 11;

struct FieldLayout {
    std::size_t Offset;
    std::size_t Capacity;
};

// Offsets and capacities of the 651-byte record.
constexpr std::array<FieldLayout, kFieldCount> kRecordLayout{{
    {0, 8},
    {9, 24},
    {34, 80},
    {115, 80},
    {196, 80},
    {277, 80},
    {358, 80},
    {439, 80},
    {520, 80},
    {601, 24},
    {626, 24},
}};

// The largest capacity of any field.
constexpr std::size_t kMaxFieldCapacity = 80;
static_assert([] {
    for (const auto& l : kRecordLayout)
        if (l.Capacity > kMaxFieldCapacity || l.Capacity > 255)
            return false;
    return true;
}());

inline Field MemoField(int i) {
    return static_cast<Field>(static_cast<int>(Field::Memo1) + i - 1);
}

struct TIdRecord {
    static constexpr std::size_t kSize = 651;
    std::array<std::uint8_t, kSize> Bytes{};

    // The value of a field: at most its capacity, whatever the length byte says.
    BytesView Get(Field f) const {
        const auto& l = kRecordLayout[static_cast<int>(f)];
        std::size_t len = Bytes[l.Offset];
        if (len > l.Capacity)
            len = l.Capacity;
        return BytesView(reinterpret_cast<const char*>(Bytes.data() + l.Offset + 1), len);
    }
    // Stores `value`, cut to the field's capacity in bytes, and fills the rest of the field
    // with zero bytes so that no old text stays behind. `value` may view any field of this
    // record, this one included.
    //
    // The field is made whole in a local buffer and copied in with one memcpy of the field's
    // size: g++ 12.2 at -O3 on x86-64 deleted single length-byte stores into a fresh record
    // that was then copied out as a block (its RTL dead-store elimination missed that the
    // block copy, expanded as `rep movsq`, reads them), so a record came out with zero
    // lengths. A byte-store-free form gives that pass nothing to delete.
    void Set(Field f, BytesView value) {
        const auto& l = kRecordLayout[static_cast<int>(f)];
        value = CutToCapacity(value, l.Capacity);
        std::uint8_t field[1 + kMaxFieldCapacity];
        const std::uint8_t length = static_cast<std::uint8_t>(value.size());
        std::memcpy(field, &length, 1);
        if (!value.empty())
            std::memcpy(field + 1, value.data(), value.size());
        std::memset(field + 1 + value.size(), 0, l.Capacity - value.size());
        std::memcpy(Bytes.data() + l.Offset, field, 1 + l.Capacity);
    }

    BytesView ID() const { return Get(Field::ID); }
    BytesView Handle() const { return Get(Field::Handle); }
    BytesView Memo(int i) const { return Get(MemoField(i)); } // i = 1 .. 7
    BytesView FirstRegist() const { return Get(Field::FirstRegist); }
    BytesView LastPick() const { return Get(Field::LastPick); }
};
static_assert(sizeof(TIdRecord) == 651, "a record is 651 bytes");

} // namespace quorix
