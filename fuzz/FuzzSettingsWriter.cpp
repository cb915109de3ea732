// The settings file's writer over arbitrary file bytes: a settings file on disk holding the
// bytes, then one key written through the settings component and read back. The value comes
// back; no other line of the file changes (the key's own line is replaced, or new lines are
// inserted: the key, perhaps its section and a blank line before it); the file never grows
// past the size a reader accepts. A write the component refuses leaves the file as it was.
//
// The first five bytes choose the names, the value's length, whether the key is written
// alone or as a set, and whether the file is filled up to around its size bound by a comment
// line; the rest is the file.
#include "FuzzCheck.h"
#include "FuzzNames.h"
#include "core/settings/IniFile.h"
#include "core/settings/IniGT.h"
#include "core/text/CaseFold.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// A folder of its own for the settings file, in memory where the system offers it.
const std::string& SettingsPath() {
    static const std::string path = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string dir = (base / "quorix-fuzz-XXXXXX").string();
        if (!::mkdtemp(dir.data()))
            std::abort();
        static std::string removeAtExit = dir;
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(removeAtExit, e);
        });
        return dir + "/QuorixW.ini";
    }();
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(in.good() || bytes.empty());
    return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
}

// The lines of a text without their line breaks (LF) and the CRs before them, which a
// reader takes for blanks or breaks alike; a last line without a break counts like one with
// it (a new line after it gives it its break).
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.remove_suffix(1);
    return s;
}

bool IsBlankLine(std::string_view line) {
    return Trim(line).empty();
}

// Up to 16 (section, key) pairs named in the text, as a reader would find them.
std::vector<std::pair<std::string, std::string>>
KeysOf(const std::vector<std::string_view>& lines) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    for (const std::string_view line : lines) {
        if (keys.size() >= 16)
            break;
        const auto open = line.find('['), close = line.rfind(']');
        if (open != std::string_view::npos && close != std::string_view::npos && open < close)
            section = std::string(Trim(line.substr(open + 1, close - open - 1)));
        else if (const auto eq = line.find('='); eq != std::string_view::npos)
            keys.emplace_back(section, std::string(Trim(line.substr(0, eq))));
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    constexpr std::size_t kLimit = quorix::IniFile::kFileLimit;
    std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
    auto take = [&rest](std::size_t n) {
        const std::string_view part = rest.substr(0, n);
        rest.remove_prefix(part.size());
        return part;
    };
    const std::string section = NameFrom(take(data[0] % 9), "s");
    const std::string key = NameFrom(take(data[1] % 9), "k");
    // Up to 1021 bytes: with the corner brackets around it the whole value is seen by a reader.
    const std::size_t valueLength = (data[2] | (data[3] << 8)) % 1022;
    std::string value;
    for (std::size_t i = 0; i < valueLength; ++i)
        value += rest.empty() ? 'v' : rest[i % rest.size()];
    std::string before(rest);
    if (data[4] & 0x80) {
        // A comment line brings the file to between 24 bytes over its bound and 480 under it.
        const std::size_t target = kLimit + 24 - (data[4] & 0x3F) * 8u;
        if (!before.empty() && before.back() != '\n')
            before += '\n';
        if (before.size() + 2 < target)
            before += ";" + std::string(target - before.size() - 2, 'x') + "\n";
    }

    const std::string& path = SettingsPath();
    WriteFile(path, before);
    quorix::TIniGT settings;
    settings.SetFileName(path);
    bool refused = false;
    try {
        if (data[4] & 0x40) {
            // As the save step writes: one set, committed once.
            settings.BeginUpdate();
            settings.WriteString(section, key, value);
            settings.CommitUpdate();
        } else {
            settings.WriteString(section, key, value);
        }
    } catch (const quorix::IniWriteError&) {
        refused = true;
    }
    const std::string after = ReadFile(path);

    // The file stays within its bound; a refused write (a file past its bound, or a write that
    // would take it there) changes nothing.
    FUZZ_CHECK(after.size() <= kLimit || after == before);
    if (refused) {
        FUZZ_CHECK(after == before);
        quorix::IniFile written{before};
        written.Write(section, key, "\xA2" + value + "\xA3"); // as the component stores it
        FUZZ_CHECK(before.size() > kLimit || written.Content().size() > kLimit);
        return 0;
    }

    // The value reads back, CR and LF written as blanks.
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n')
            c = ' ';
    FUZZ_CHECK(settings.ReadString(section, key, "default") == expected);

    // Every line but the key's own is kept: the lines before and after the change are the same.
    const auto was = LinesOf(before), now = LinesOf(after);
    std::size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head])
        ++head;
    std::size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const std::size_t removed = was.size() - head - tail, added = now.size() - head - tail;
    const std::string entryStart = key + "=";
    const bool existed = quorix::IniFile(before).Read(section, key).has_value();
    if (existed) {
        // The key's own line, or nothing when the file held the value already: its spelling
        // up to the "=" kept, the value replaced.
        FUZZ_CHECK(removed == added && removed <= 1);
        if (removed == 1) {
            const std::string_view old = was[head], line = now[head];
            const auto eq = old.find('=');
            FUZZ_CHECK(eq != std::string_view::npos &&
                       line.substr(0, eq + 1) == old.substr(0, eq + 1));
            FUZZ_CHECK(quorix::EqualFolded(Trim(old.substr(0, eq)), key));
        }
    } else {
        // Inserted lines only (a blank line, the section's header, the key's line), and not a
        // byte of the file taken away: it is the new file without one run of bytes.
        FUZZ_CHECK(removed == 0 && added >= 1);
        std::size_t entries = 0;
        for (std::size_t i = head; i < head + added; ++i) {
            const std::string_view line = now[i];
            if (line.substr(0, entryStart.size()) == entryStart)
                ++entries;
            else
                FUZZ_CHECK(IsBlankLine(line) || line == "[" + section + "]");
        }
        FUZZ_CHECK(entries == 1);
        std::size_t same = 0;
        while (same < before.size() && before[same] == after[same])
            ++same;
        FUZZ_CHECK(after.size() > before.size() &&
                   after.compare(after.size() - (before.size() - same), std::string::npos, before,
                                 same) == 0);
    }

    // Every other key reads as before.
    quorix::IniFile was_{before}, now_{after};
    for (const auto& [s, k] : KeysOf(was)) {
        if (quorix::EqualFolded(s, section) && quorix::EqualFolded(k, key))
            continue;
        FUZZ_CHECK(was_.Read(s, k) == now_.Read(s, k));
    }
    return 0;
}
