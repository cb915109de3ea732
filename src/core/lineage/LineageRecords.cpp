#include "core/lineage/LineageRecords.h"

#include "core/lineage/WriterId.h"
#include "core/store/AtomicFile.h"
#include "core/store/Backups.h"
#include "core/store/PathParts.h"
#include "core/store/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr std::string_view kSuffix = ".lineage.";
constexpr std::size_t kMostParents = 8;
constexpr std::size_t kMostHeld = 16;

std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            return out;
        line.remove_prefix(tab + 1);
    }
}

template <typename T> bool ReadNumber(std::string_view s, T& out) {
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ReadStampField(std::string_view s, FileStamp& out) {
    if (s == "-")
        return true;
    std::string_view parts[5];
    for (int i = 0; i < 5; ++i) {
        const std::size_t dot = s.find('.');
        if ((dot == std::string_view::npos) != (i == 4))
            return false;
        parts[i] = s.substr(0, dot);
        if (i < 4)
            s.remove_prefix(dot + 1);
    }
    FileStamp st;
    st.Exists = ReadNumber(parts[0], st.Device) && ReadNumber(parts[1], st.Inode) &&
                ReadNumber(parts[2], st.Size) && ReadNumber(parts[3], st.ModifiedSec) &&
                ReadNumber(parts[4], st.ModifiedNsec);
    if (!st.Exists)
        return false;
    out = st;
    return true;
}

// A backup name as recorded: a plain name within the folder, nothing that walks elsewhere.
bool PlainName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255)
        return false;
    for (const char c : name)
        if (c == '/' || c == '\t' || c == '\n' || c == '\r' || c == '\0')
            return false;
    return true;
}

bool ParseLine(std::string_view line, LineageEntry& e) {
    const auto f = SplitTabs(line);
    if (f.size() < 5)
        return false;
    const auto version = ContentHash::FromHex(f[0]);
    if (!version)
        return false;
    e.Version = *version;
    if (f[1] != "-") {
        std::string_view rest = f[1];
        for (;;) {
            const std::size_t comma = rest.find(',');
            const auto p = ContentHash::FromHex(rest.substr(0, comma));
            if (!p || e.Parents.size() >= kMostParents)
                return false;
            e.Parents.push_back(*p);
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    if (!ReadNumber(f[2], e.Time))
        return false;
    e.Writer = std::string(f[3]);
    if (!IsWriterId(e.Writer))
        return false;
    if (!ReadStampField(f[4], e.Placed))
        return false;
    for (std::size_t i = 5; i < f.size() && e.Held.size() < kMostHeld; ++i) {
        const std::string_view h = f[i];
        if (h.size() < 34 || h[32] != '@')
            continue;
        const auto held = ContentHash::FromHex(h.substr(0, 32));
        if (held && PlainName(h.substr(33)))
            e.Held.push_back({*held, std::string(h.substr(33))});
    }
    return true;
}

std::string ReadLimited(const std::string& path) {
    std::string bytes;
    bool cut = false; // the newest lines are lost, never the reader
    ReadRegularFile(path, kLineageFileLimit, bytes, cut);
    return bytes;
}

// Adds `line` at the end of the lineage file `path` whose bytes were `was`: one write and
// one data sync, where replacing the whole file costs three waits on the disk (the new
// file's sync, the rename, the folder's sync). Only a whole, unchanged file of this user's
// is added to; false leaves it to be written whole. A line cut short by a crash is the last
// and has no line end: the next save then writes the file whole, without it.
bool AppendLine(const std::string& path, const std::string& was, const std::string& line) {
    const std::string_view magic = kLineageMagic;
    if (was.size() < magic.size() || was.compare(0, magic.size(), magic) != 0 ||
        was.back() != '\n' || was.size() + line.size() > kLineageFileLimit)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
              static_cast<std::size_t>(st.st_size) == was.size();
    std::size_t done = 0;
    while (ok && done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    if (ok)
        ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

void ReadFolder(const std::string& folder, const std::string& dataName,
                std::vector<LineageEntry>& out) {
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    std::vector<std::string> files;
    while (const dirent* e = ::readdir(d))
        if (!LineageWriterOf(dataName, e->d_name).empty())
            files.emplace_back(e->d_name);
    ::closedir(d);
    for (const std::string& f : files)
        for (LineageEntry& e : ParseLineage(ReadLimited(folder + "/" + f)))
            out.push_back(std::move(e));
}

} // namespace

std::string LineageFileName(const std::string& dataName, const std::string& writer) {
    return dataName + std::string(kSuffix) + writer;
}

std::string LineageWriterOf(const std::string& dataName, const std::string& file) {
    if (file.size() != dataName.size() + kSuffix.size() + 16 ||
        file.compare(0, dataName.size(), dataName) != 0 ||
        file.compare(dataName.size(), kSuffix.size(), kSuffix) != 0)
        return {};
    std::string writer = file.substr(dataName.size() + kSuffix.size());
    return IsWriterId(writer) ? writer : std::string();
}

std::string LineageLine(const LineageEntry& e) {
    std::string s = e.Version.Hex();
    s += '\t';
    if (e.Parents.empty())
        s += '-';
    for (std::size_t i = 0; i < e.Parents.size(); ++i) {
        if (i)
            s += ',';
        s += e.Parents[i].Hex();
    }
    s += '\t' + std::to_string(e.Time) + '\t' + e.Writer + '\t';
    if (e.Placed.Exists)
        s += std::to_string(e.Placed.Device) + '.' + std::to_string(e.Placed.Inode) + '.' +
             std::to_string(e.Placed.Size) + '.' + std::to_string(e.Placed.ModifiedSec) + '.' +
             std::to_string(e.Placed.ModifiedNsec);
    else
        s += '-';
    for (const HeldBytes& h : e.Held)
        if (PlainName(h.Backup))
            s += '\t' + h.Version.Hex() + '@' + h.Backup;
    s += '\n';
    return s;
}

std::string LineageBytes(const std::vector<LineageEntry>& entries) {
    std::string s = kLineageMagic;
    for (const LineageEntry& e : entries)
        s += LineageLine(e);
    return s;
}

std::vector<LineageEntry> ParseLineage(std::string_view bytes) {
    std::vector<LineageEntry> out;
    const std::string_view magic = kLineageMagic;
    if (bytes.substr(0, magic.size()) != magic)
        return out;
    bytes.remove_prefix(magic.size());
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos)
            break; // a line cut short is no entry
        LineageEntry e;
        if (ParseLine(bytes.substr(0, nl), e))
            out.push_back(std::move(e));
        bytes.remove_prefix(nl + 1);
    }
    if (out.size() > kLineageKept)
        out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kLineageKept));
    return out;
}

std::vector<LineageEntry> ReadAllLineage(const std::string& dataFile) {
    std::vector<LineageEntry> out;
    const std::string name = NameOf(dataFile);
    ReadFolder(BackupFolder(dataFile), name, out);
    ReadFolder(StateBackupFolder(dataFile), name, out);
    return out;
}

std::vector<LineageEntry> ReadOwnLineage(const std::string& dataFile, const std::string& writer) {
    std::vector<LineageEntry> out;
    for (const std::string& folder : {BackupFolder(dataFile), StateBackupFolder(dataFile)}) {
        auto got =
            ParseLineage(ReadLimited(folder + "/" + LineageFileName(NameOf(dataFile), writer)));
        out.insert(out.end(), std::make_move_iterator(got.begin()),
                   std::make_move_iterator(got.end()));
    }
    return out;
}

IoResult RecordLineage(const std::string& dataFile, const std::string& folder,
                       const LineageEntry& entry) {
    IoResult r;
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        r.Fail(IoStatus::WriteError, ENOTDIR, "ﾊﾞｯｸｱｯﾌﾟｴﾗｰ: ﾌｫﾙﾀﾞ[" + folder + "]");
        return r;
    }
    const std::string path = folder + "/" + LineageFileName(NameOf(dataFile), entry.Writer);
    const std::string was = ReadLimited(path);
    std::vector<LineageEntry> entries = ParseLineage(was);
    // The reading takes the newest kLineageKept; the file itself is let grow a little.
    const auto lines = static_cast<std::size_t>(std::count(was.begin(), was.end(), '\n'));
    if (lines < 1 + kLineageKept + kLineageSlack && AppendLine(path, was, LineageLine(entry)))
        return r;
    entries.push_back(entry);
    if (entries.size() > kLineageKept)
        entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kLineageKept));
    const std::string bytes = LineageBytes(entries);
    AtomicFileWriter out;
    int err = out.Open(path);
    if (!err)
        err = out.Write(bytes.data(), bytes.size());
    if (!err)
        err = out.Commit();
    if (err)
        r.Fail(IoStatus::WriteError, err, "書込ｴﾗｰ: [" + path + "] " + IoErrorText(err));
    return r;
}

} // namespace quorix
