// The request read from the program's local socket over arbitrary bytes: never a crash, and
// whatever reads as a request is written back to bytes that read as the same request.
#include "core/settings/InstanceRequest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorix::InstanceRequest r;
    if (quorix::ParseInstanceRequest(bytes, r) == quorix::RequestParse::Complete) {
        quorix::InstanceRequest back;
        Check(quorix::ParseInstanceRequest(quorix::FormatInstanceRequest(r), back) ==
              quorix::RequestParse::Complete);
        Check(back == r);
    }
    return 0;
}
