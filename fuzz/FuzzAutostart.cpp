// The autostart entry's reader on arbitrary bytes: it reads any file to an answer without a
// crash; an entry hidden by a [Desktop Entry] group added at its end reads as off whatever
// came before; and the entry the program writes, for a program file named by the same bytes,
// holds its Exec value on one line and reads as on.
#include "FuzzCheck.h"
#include "core/desktop/Autostart.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

using namespace quorix;

namespace {

bool Enabled(const std::string& text) {
    std::istringstream in(text);
    return AutostartEntryEnabled(in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)Enabled(bytes);
    FUZZ_CHECK(!Enabled(bytes + "\n[Desktop Entry]\nHidden=true\n"));

    const std::string entry = AutostartEntryText("/" + bytes);
    FUZZ_CHECK(std::count(entry.begin(), entry.end(), '\n') == 5);
    FUZZ_CHECK(entry.find('\r') == std::string::npos);
    FUZZ_CHECK(Enabled(entry));
    return 0;
}
