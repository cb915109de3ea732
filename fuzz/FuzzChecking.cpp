// Recognition over arbitrary text against a small store: every line must be a well-formed
// pick-result line, and the list sorted without equal lines.
#include "core/pick/Checking.h"
#include "core/pick/IdFormat.h"
#include "core/text/CaseFold.h"

#include <cstdint>
#include <string_view>

namespace {

const quorix::TIdStore& Store() {
    static quorix::TIdStore* store = [] {
        auto* s = new quorix::TIdStore;
        const char* ids[] = {"ABC12345",
                             "abc12346",
                             "DEF67890",
                             "XYZ00001",
                             "\x82\x60"
                             "BC",
                             ""};
        for (const char* id : ids) {
            quorix::TIdRecord r;
            r.Set(quorix::Field::ID, id);
            r.Set(quorix::Field::Handle, "stored");
            s->Insert(r);
        }
        return s;
    }();
    return *store;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quorix::ResultList list;
    std::size_t last = 0;
    quorix::Checking(text, Store(), list, [&](std::size_t done, std::size_t total) {
        if (done < last || done > total || total > size)
            __builtin_trap();
        last = done;
    });
    for (int i = 0; i < list.Count(); ++i) {
        const auto line = list.At(i).Text;
        if (line.size() < 9 || line.size() > 9 + 24 || line[8] != ' ' ||
            !quorix::IDFormatCheck(line))
            __builtin_trap();
        if (i > 0 && quorix::CompareFolded(list.At(i - 1).Text, line) >= 0)
            __builtin_trap();
        if (list.At(i).NewMark != (Store().FindID(line.substr(0, 8)) < 0))
            __builtin_trap();
    }
    return 0;
}
