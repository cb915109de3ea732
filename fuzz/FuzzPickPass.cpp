// The clipboard pass over arbitrary bytes: the first 15,999 bytes taken as the pass takes
// them (bare LFs as CR LF), passed twice (the second pass must find the text unchanged and touch
// nothing), and the outcome consistent with the list it left.
#include "core/pick/PickPass.h"
#include "core/text/CaseFold.h"
#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"

#include <cstdint>
#include <string_view>

namespace {

const quorix::TIdStore& Store() {
    static quorix::TIdStore* store = [] {
        auto* s = new quorix::TIdStore;
        for (const char* id : {"ABC12345", "abc12346", "DEF67890", "XYZ00001"}) {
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
    using namespace quorix;
    // Half of the inputs go in as CP932 bytes, half as text the platform gives (UTF-8).
    std::string_view raw(reinterpret_cast<const char*>(data), size);
    Bytes read;
    if (!raw.empty() && raw[0] == 'U')
        read = EncodeCp932(raw.substr(1));
    else
        read = Bytes(raw);
    if (read.size() > kPickTextLimit)
        read.resize(kPickTextLimit);
    // Bare LFs taken as CR LF, as the pass takes clipboard text; the limit holds after it.
    read = CrLfLineBreaks(read, kPickTextLimit);
    if (read.size() > kPickTextLimit)
        __builtin_trap();
    for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i] == '\n' && (i == 0 || read[i - 1] != '\r'))
            __builtin_trap();

    ResultList list;
    list.Add("OLD00001 old", true);
    Bytes last = "OLD text";
    const PickOutcome first = PickPass(read, last, Store(), list);
    const BytesView text = PickText(read);
    if (text.empty() || text == "OLD text") {
        if (first.Kind != PickKind::Unchanged || list.Count() != 1 || last != "OLD text")
            __builtin_trap();
        return 0;
    }
    if (last != text || first.Lines != list.Count())
        __builtin_trap();
    switch (first.Kind) {
    case PickKind::Nothing:
        if (!list.Empty())
            __builtin_trap();
        break;
    case PickKind::OneKnown:
        if (list.Count() != 1 || first.Row < 0 || first.Row >= Store().Count() ||
            CompareFolded(Store().RecordAt(first.Row).ID(), list.IdAt(0)) != 0)
            __builtin_trap();
        break;
    case PickKind::OneNew:
        if (list.Count() != 1 || Store().FindID(list.IdAt(0)) >= 0 || !list.At(0).NewMark)
            __builtin_trap();
        break;
    case PickKind::Several:
        if (list.Count() < 2)
            __builtin_trap();
        break;
    case PickKind::Unchanged:
        __builtin_trap();
    }
    const int lines = list.Count();
    if (PickPass(read, last, Store(), list).Kind != PickKind::Unchanged || list.Count() != lines)
        __builtin_trap();
    return 0;
}
