// The DOS list conversion over arbitrary bytes, in one piece and byte by byte: the same
// records, every one a valid 651-byte record after the header.
#include "core/convert/DosConvert.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorix::MemorySource src(bytes);
    quorix::StringSink out;
    std::int64_t lastDone = 0, max = -1;
    const quorix::ConvertResult st = quorix::ConvertDosListStream(
        src, static_cast<std::int64_t>(size), out, [&](std::int64_t done, std::int64_t m) {
            if (done < lastDone || done > m || m > 65535)
                __builtin_trap();
            lastDone = done;
            max = m;
        });
    if (!st.Ok())
        __builtin_trap();
    const std::string& file = out.Bytes();
    if (file.size() != (static_cast<std::size_t>(st.Records) + 1) * quorix::TIdRecord::kSize)
        __builtin_trap();

    std::vector<quorix::TIdRecord> pieces;
    quorix::DosListReader reader(nullptr, [&](const quorix::TIdRecord& r) {
        pieces.push_back(r);
        return 0;
    });
    for (std::size_t i = 0; i < size; ++i)
        reader.Feed(bytes.substr(i, 1));
    reader.Finish();
    if (pieces.size() != static_cast<std::size_t>(st.Records))
        __builtin_trap();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const char* rec = file.data() + (i + 1) * quorix::TIdRecord::kSize;
        if (std::memcmp(rec, pieces[i].Bytes.data(), quorix::TIdRecord::kSize) != 0)
            __builtin_trap();
        for (int f = 0; f < quorix::kFieldCount; ++f) {
            const auto& l = quorix::kRecordLayout[static_cast<std::size_t>(f)];
            if (static_cast<unsigned char>(rec[l.Offset]) > l.Capacity)
                __builtin_trap();
            const auto v = pieces[i].Get(static_cast<quorix::Field>(f));
            if (!v.empty() &&
                (static_cast<unsigned char>(v.front()) <= 32 ||
                 static_cast<unsigned char>(v.back()) <= 32) &&
                v.size() < l.Capacity)
                __builtin_trap();
        }
    }
    return 0;
}
