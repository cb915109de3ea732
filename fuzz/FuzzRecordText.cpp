// The reader of listed records over arbitrary bytes, as TSV and JSON, in UTF-8 and raw: what
// it reads is written again and read back to the same fields; and any record built from the
// bytes is written and read back byte for byte.
#include "core/io/RecordText.h"

#include "FuzzCheck.h"

#include <cstdint>
#include <string_view>

using namespace quorix;

namespace {

std::string Write(const TIdRecord& rec, RecordTextFormat format, bool raw) {
    return format == RecordTextFormat::Tsv ? TsvLine(rec, raw) : "[" + JsonObject(rec, raw) + "]";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const RecordTextFormat format = (data[0] & 1) ? RecordTextFormat::Json : RecordTextFormat::Tsv;
    const bool raw = data[0] & 2;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // Whatever was read comes back the same through the writer.
    const RecordTextResult r = ReadRecordText(text, format, raw);
    FUZZ_CHECK(r.Ok == r.Message.empty());
    FUZZ_CHECK(r.Ok || (r.Records.empty() && r.Line >= 1));
    for (const RecordTextEntry& e : r.Records) {
        TIdRecord rec;
        for (int f = 0; f < kFieldCount; ++f)
            if (e.Fields[static_cast<std::size_t>(f)])
                rec.Set(static_cast<Field>(f), *e.Fields[static_cast<std::size_t>(f)]);
        const RecordTextResult again = ReadRecordText(Write(rec, format, raw), format, raw);
        FUZZ_CHECK(again.Ok && again.Records.size() == 1);
        for (int f = 0; f < kFieldCount; ++f)
            FUZZ_CHECK(*again.Records[0].Fields[static_cast<std::size_t>(f)] ==
                       rec.Get(static_cast<Field>(f)));
    }

    // The bytes as fields of a record: written and read back exactly, in every form.
    TIdRecord rec;
    std::size_t pos = 0;
    for (int f = 0; f < kFieldCount && pos < text.size(); ++f) {
        const std::size_t n = kRecordLayout[static_cast<std::size_t>(f)].Capacity;
        rec.Set(static_cast<Field>(f), text.substr(pos, n));
        pos += n;
    }
    for (const RecordTextFormat fmt : {RecordTextFormat::Tsv, RecordTextFormat::Json})
        for (const bool asRaw : {false, true}) {
            const RecordTextResult back = ReadRecordText(Write(rec, fmt, asRaw), fmt, asRaw);
            FUZZ_CHECK(back.Ok && back.Records.size() == 1);
            for (int f = 0; f < kFieldCount; ++f)
                FUZZ_CHECK(*back.Records[0].Fields[static_cast<std::size_t>(f)] ==
                           rec.Get(static_cast<Field>(f)));
        }
    return 0;
}
