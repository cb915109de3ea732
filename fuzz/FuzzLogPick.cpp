// The log reader and LogCheck over arbitrary bytes: lines hold no break or zero byte, an ID
// taken from a line begins a character of it, and every result line has the pick-result
// form. The text picked as a copied text gives what Checking gives on the whole text with
// its bare LFs as CR LF.
#include "core/pick/Checking.h"
#include "core/pick/IdFormat.h"
#include "core/pick/LogPick.h"
#include "core/text/LineBreaks.h"

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// True when a CP932 character of `line` begins at byte `at`, the line read from its start.
bool BeginsACharacter(std::string_view line, std::size_t at) {
    std::size_t i = 0;
    while (i < at) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        const auto t = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        i += lead && t >= 0x40 && t <= 0xFC && t != 0x7F ? 2 : 1;
    }
    return i == at;
}

} // namespace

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
        if (r.Layout != 0) {
            const std::size_t idAt = line.find('/') == 42 ? 22 : line.find('/') == 5 ? 12 : 23;
            if (line.substr(idAt, 8) != r.ID || !BeginsACharacter(line, idAt))
                __builtin_trap();
        }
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

    quorix::ResultList asText, whole;
    quorix::PickLogAsText(log, store, asText);
    quorix::Checking(quorix::CrLfLineBreaks(log.Text(), std::numeric_limits<std::size_t>::max()),
                     store, whole);
    if (asText.Count() != whole.Count())
        __builtin_trap();
    for (int i = 0; i < asText.Count(); ++i)
        if (asText.At(i).Text != whole.At(i).Text || asText.At(i).NewMark != whole.At(i).NewMark)
            __builtin_trap();
    return 0;
}
