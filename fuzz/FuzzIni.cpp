// The INI reader and writer over arbitrary bytes: reading never fails, and writing one key
// changes that key's line only (or inserts whole lines), leaving every other byte in place.
#include "FuzzNames.h"
#include "core/settings/IniFile.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <optional>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using quorix::IniFile;

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

// Up to 16 (section, key) pairs named in the text, as a reader would find them.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size() && keys.size() < 16) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const auto open = line.find('['), close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close)
            section = std::string(line.substr(open + 1, close - open - 1));
        else if (const auto eq = line.find('='); eq != std::string_view::npos)
            keys.emplace_back(section, std::string(line.substr(0, eq)));
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.size() < 3) {
        (void)IniFile(std::string(in)).Read("a", "b");
        return 0;
    }
    // Three bytes give the lengths of the section, key and value taken from the front; the
    // rest is the file.
    std::string_view rest = in.substr(3);
    auto take = [&rest](std::size_t n) {
        const std::string_view part = rest.substr(0, n);
        rest.remove_prefix(part.size());
        return part;
    };
    const std::string section = NameFrom(take(std::uint8_t(in[0]) % 9), "s");
    const std::string key = NameFrom(take(std::uint8_t(in[1]) % 9), "k");
    std::string value = "\xA2" + std::string(take(std::uint8_t(in[2]) % 64)) + "\xA3";
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';

    IniFile ini{std::string(rest)};
    const std::string before = ini.Content();
    const auto others = KeysOf(before);
    std::vector<std::optional<std::string>> readBefore;
    for (const auto& [s, k] : others)
        readBefore.push_back(ini.Read(s, k));
    const bool existed = ini.Read(section, key).has_value();
    (void)quorix::ParseIniInteger(rest.substr(0, 24));

    ini.Write(section, key, value);
    const std::string& after = ini.Content();

    // Split into the common head, the common tail and what changed between them.
    std::size_t head = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (head < shorter && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const std::string_view removed =
        std::string_view(before).substr(head, before.size() - head - tail);
    const std::string_view added = std::string_view(after).substr(head, after.size() - head - tail);
    if (existed) {
        // Within one line: neither side holds a line break.
        Check(removed.find('\n') == std::string_view::npos);
        Check(added.find('\n') == std::string_view::npos);
    } else {
        // Whole lines inserted, nothing taken away.
        Check(removed.empty());
        Check(!added.empty());
    }

    // The key reads back what was written; every other key reads as before.
    const auto back = ini.Read(section, key);
    Check(back && *back == quorix::CutToCapacity(value, IniFile::kValueLimit));
    for (std::size_t i = 0; i < others.size(); ++i) {
        const auto& [s, k] = others[i];
        const auto v = ini.Read(s, k);
        // Only the key written may read differently.
        Check(v == readBefore[i] ||
              (quorix::EqualFolded(s, section) && quorix::EqualFolded(k, key)));
    }
    return 0;
}
