// The log reader and LogCheck over arbitrary bytes: lines hold no break or zero byte, and
// every result line has the pick-result form.
#include "core/pick/IdFormat.h"
#include "core/pick/LogPick.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorix::MemorySource src(std::string_view(reinterpret_cast<const char*>(data), size));
    quorix::LogText log;
    if (quorix::ReadLogText(src, log).Status != quorix::IoStatus::Ok)
        __builtin_trap();
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < log.LineCount(); ++i) {
        const auto line = log.Line(i);
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            __builtin_trap();
        bytes += line.size();
        const quorix::LogCheckResult r = quorix::LogCheck(line);
        if (r.Layout == 0 ? !r.ID.empty() : !quorix::IDFormatCheck(r.ID))
            __builtin_trap();
    }
    if (bytes > size)
        __builtin_trap();
    quorix::TIdStore store;
    quorix::ResultList list;
    quorix::PickFromLog(log, store, list);
    for (int i = 0; i < list.Count(); ++i)
        if (!quorix::IDFormatCheck(list.At(i).Text) || list.At(i).Text[8] != ' ' ||
            !list.At(i).NewMark)
            __builtin_trap();
    return 0;
}
