#include "core/settings/IniFile.h"

#include "core/store/AtomicFile.h"
#include "core/store/RegularFile.h"
#include "core/text/CaseFold.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

BytesView Trim(BytesView s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of the text: its bytes run from Begin to End (without the line break; a CR
// before LF belongs to the break), the next line starts at Next.
struct Line {
    std::size_t Begin = 0;
    std::size_t End = 0;
    std::size_t Next = 0;
};

// Walks the lines of a text; the last line may lack a line break.
class LineReader {
public:
    explicit LineReader(BytesView text) : FText(text) {}
    bool NextLine(Line& line) {
        if (FPos >= FText.size())
            return false;
        line.Begin = FPos;
        const std::size_t lf = FText.find('\n', FPos);
        if (lf == BytesView::npos) {
            line.End = line.Next = FText.size();
        } else {
            line.End = (lf > FPos && FText[lf - 1] == '\r') ? lf - 1 : lf;
            line.Next = lf + 1;
        }
        FPos = line.Next;
        return true;
    }

private:
    BytesView FText;
    std::size_t FPos = 0;
};

enum class LineKind { Other, Section, Entry };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    BytesView Name;          // section name or key, without the blanks around it
    BytesView Value;         // an entry's value, without the blanks around it
    std::size_t ValueAt = 0; // offset in the line just after the "="
};

// "[name]" (the name runs to the last "]"), key=value (not a ";" comment), or anything else.
ParsedLine ParseLine(BytesView line) {
    ParsedLine p;
    const BytesView t = Trim(line);
    if (t.empty() || t.front() == ';')
        return p;
    if (t.front() == '[') {
        const std::size_t close = t.rfind(']');
        if (close != BytesView::npos && close > 0) {
            p.Kind = LineKind::Section;
            p.Name = Trim(t.substr(1, close - 1));
            return p;
        }
    }
    const std::size_t eq = line.find('=');
    if (eq == BytesView::npos)
        return p;
    p.Kind = LineKind::Entry;
    p.Name = Trim(line.substr(0, eq));
    p.Value = Trim(line.substr(eq + 1));
    p.ValueAt = eq + 1;
    return p;
}

// What a reader sees of a stored value: one pair of enclosing quotes removed, then at most
// kValueLimit bytes.
Bytes ReaderValue(BytesView v, bool* cut) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (cut)
        *cut = v.size() > IniFile::kValueLimit;
    return Bytes(CutToCapacity(v, IniFile::kValueLimit));
}

Bytes OneLine(BytesView s) {
    Bytes out(s);
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}

// The line break of the text's first line; LF when it has none.
const char* LineBreakOf(BytesView text) {
    const std::size_t lf = text.find('\n');
    return lf != BytesView::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> ParseIniInteger(BytesView s) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::uint64_t v = 0;
    if (!s.empty() && s.front() == '$') {
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
    } else {
        if (s.empty())
            return std::nullopt;
        for (char c : s) {
            if (c < '0' || c > '9')
                return std::nullopt;
            v = v * 10 + static_cast<unsigned>(c - '0');
            if (v > 0x80000000u)
                return std::nullopt;
        }
        if (!negative && v == 0x80000000u)
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v)
                                                  : static_cast<std::int64_t>(v));
    }
    if (s.empty())
        return std::nullopt;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
        if (v > 0xFFFFFFFFu)
            return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(v);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

IoResult IniFile::Load(const std::string& path) {
    FContent.clear();
    IoResult r;
    int fd = -1;
    if (const int err = OpenRegularFile(path, fd)) { // a device or pipe is no settings file
        r.Fail(err == ENOENT ? IoStatus::Missing : IoStatus::NotReadable, err, {});
        return r;
    }
    struct stat st {};
    int err = 0;
    IoStatus failure = IoStatus::NotReadable;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (st.st_size > static_cast<off_t>(kFileLimit))
        err = EFBIG;
    if (!err)
        FContent.reserve(static_cast<std::size_t>(st.st_size));
    // The size may be wrong (a file growing, a file system that does not know it): the
    // reading stops past the limit all the same.
    char buf[65536];
    while (!err) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            failure = IoStatus::ReadError;
        } else if (n == 0) {
            break;
        } else if (FContent.size() + static_cast<std::size_t>(n) > kFileLimit) {
            err = EFBIG;
        } else {
            FContent.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (err) {
        FContent.clear();
        r.Fail(failure, err, {});
    }
    return r;
}

IoResult IniFile::Save(const std::string& path) const {
    // A file the reader would refuse is never written: every setting in it would be lost.
    int err = FContent.size() > kFileLimit ? EFBIG : 0;
    AtomicFileWriter w;
    if (!err)
        err = w.Open(path);
    if (!err)
        err = w.Write(FContent.data(), FContent.size());
    if (!err)
        err = w.Commit();
    IoResult r;
    if (err)
        r.Fail(IoStatus::WriteError, err, path + " に書き込めません");
    return r;
}

std::optional<Bytes> IniFile::Read(BytesView section, BytesView key, bool* cut) const {
    if (cut)
        *cut = false;
    const BytesView text(FContent);
    LineReader lines(text);
    Line line;
    bool inSection = false;
    while (lines.NextLine(line)) {
        const ParsedLine p = ParseLine(text.substr(line.Begin, line.End - line.Begin));
        if (p.Kind == LineKind::Section)
            inSection = EqualFolded(p.Name, section);
        else if (p.Kind == LineKind::Entry && inSection && EqualFolded(p.Name, key))
            return ReaderValue(p.Value, cut);
    }
    return std::nullopt;
}

void IniFile::Write(BytesView section, BytesView key, BytesView value) {
    const Bytes sec = OneLine(section);
    const Bytes name = OneLine(key);
    const Bytes val = OneLine(value);
    const BytesView text(FContent);
    const char* const br = LineBreakOf(text);

    LineReader lines(text);
    Line line;
    bool inSection = false;      // in a section of that name
    bool inFirstSection = false; // in the first of them, where a new key goes
    bool sawSection = false;
    std::size_t insertAt = 0;      // just after the header or last entry of the first of them
    bool insertNeedsBreak = false; // that line has no line break (end of the text)
    bool lastLineBlank = true;
    while (lines.NextLine(line)) {
        const BytesView content = text.substr(line.Begin, line.End - line.Begin);
        const ParsedLine p = ParseLine(content);
        lastLineBlank = Trim(content).empty();
        if (p.Kind == LineKind::Section) {
            inSection = EqualFolded(p.Name, sec);
            inFirstSection = inSection && !sawSection;
            sawSection = sawSection || inSection;
        } else if (p.Kind == LineKind::Entry && inSection && EqualFolded(p.Name, name)) {
            // Keep the line's own spelling up to the "=", and its line break.
            FContent.replace(line.Begin + p.ValueAt, line.End - line.Begin - p.ValueAt, val);
            return;
        }
        // Comments and blank lines after a section's last entry stay before the next section.
        if (inFirstSection && p.Kind != LineKind::Other) {
            insertAt = line.Next;
            insertNeedsBreak = line.Next == line.End;
        }
    }

    if (sawSection) {
        Bytes add = insertNeedsBreak ? br : "";
        add += name + "=" + val + br;
        FContent.insert(insertAt, add);
        return;
    }
    Bytes add;
    if (!FContent.empty()) {
        if (FContent.back() != '\n')
            add += br;
        if (!lastLineBlank)
            add += br; // a blank line between sections
    }
    add += "[" + sec + "]" + br + name + "=" + val + br;
    FContent += add;
}

} // namespace quorix
