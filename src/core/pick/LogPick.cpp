#include "core/pick/LogPick.h"

#include "core/pick/CharBoundary.h"
#include "core/pick/Checking.h"
#include "core/pick/IdFormat.h"
#include "core/store/RegularFile.h"
#include "core/text/LineBreaks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <new>
#include <unistd.h>

namespace quorix {
namespace {

BytesView TrimBlanks(BytesView s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// Columns `from` to `to` (1-based, inclusive) of a line, as far as the line reaches.
BytesView Columns(BytesView line, std::size_t from, std::size_t to) {
    if (line.size() < from)
        return {};
    return line.substr(from - 1, to - from + 1);
}

struct Layout {
    std::size_t Slash;      // column of the first slash
    std::size_t IdColumn;   // first column of the ID
    std::size_t HandleFrom; // handle columns; 0 for none
    std::size_t HandleTo;
};
constexpr Layout kLayouts[3] = {{43, 23, 5, 22}, {6, 13, 23, 39}, {9, 24, 0, 0}};

} // namespace

void LogText::Assign(Bytes bytes) {
    FLineCount = 0;
    FMarks.clear();
    FCursorLine = FCursorAt = 0;
    if (const void* z = std::memchr(bytes.data(), 0, bytes.size()))
        bytes.resize(static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data()));
    FBytes = std::move(bytes);
    const std::size_t n = FBytes.size();
    std::size_t start = 0;
    while (start < n) {
        if (FLineCount % kMarkEvery == 0)
            FMarks.push_back(start);
        ++FLineCount;
        start = NextStart(start);
    }
}

std::size_t LogText::NextStart(std::size_t at) const {
    const char* p = FBytes.data();
    const std::size_t n = FBytes.size();
    std::size_t i = at;
    while (i < n && p[i] != '\r' && p[i] != '\n')
        ++i;
    if (i == n)
        return n;
    return i + ((p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1);
}

BytesView LogText::Line(std::size_t i) const {
    std::size_t line = i - i % kMarkEvery;
    std::size_t at = FMarks[i / kMarkEvery];
    if (FCursorLine <= i && FCursorLine > line) {
        line = FCursorLine;
        at = FCursorAt;
    }
    for (; line < i; ++line)
        at = NextStart(at);
    FCursorLine = i;
    FCursorAt = at;
    const char* p = FBytes.data();
    std::size_t end = at;
    while (end < FBytes.size() && p[end] != '\r' && p[end] != '\n')
        ++end;
    return BytesView(FBytes).substr(at, end - at);
}

namespace {

// The machine's memory; a text larger than this cannot be held.
std::int64_t PhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return -1;
    return static_cast<std::int64_t>(pages) * pageSize;
}

} // namespace

LogReadResult ReadLogText(ByteSource& src, LogText& text) {
    LogReadResult result;
    Bytes bytes;
    try {
        const std::int64_t size = src.Size();
        const std::int64_t memory = PhysicalMemory();
        if (size > 0 && memory > 0 && size > memory)
            throw std::bad_alloc();
        if (size > 0)
            bytes.reserve(static_cast<std::size_t>(size));
        char buf[1 << 16];
        for (;;) {
            std::size_t got = 0;
            const int err = src.Read(buf, sizeof buf, got);
            bytes.append(buf, got);
            if (err) {
                result.Fail(IoStatus::NotReadable, err, kLogNotReadable);
                break;
            }
            if (got < sizeof buf)
                break;
        }
    } catch (const std::bad_alloc&) {
        result.Fail(IoStatus::NoMemory, ENOMEM, kLogNoMemory);
    }
    try {
        text.Assign(std::move(bytes));
    } catch (const std::bad_alloc&) {
        // The lines cut so far stay.
        result.Fail(IoStatus::NoMemory, ENOMEM, kLogNoMemory);
    }
    return result;
}

LogReadResult ReadLogFile(const std::string& path, LogText& text) {
    int fd = -1;
    if (const int err = OpenRegularFile(path, fd)) {
        text.Assign({});
        LogReadResult r;
        r.Fail(IoStatus::NotReadable, err, kLogNotReadable);
        return r;
    }
    FdSource src(fd);
    LogReadResult r = ReadLogText(src, text);
    ::close(fd);
    return r;
}

LogCheckResult LogCheck(BytesView line) {
    LogCheckResult r;
    const std::size_t slash = line.find('/');
    if (slash == BytesView::npos)
        return r;
    for (int i = 0; i < 3; ++i) {
        const Layout& l = kLayouts[i];
        if (slash + 1 != l.Slash)
            continue;
        const BytesView id = Columns(line, l.IdColumn, l.IdColumn + 7);
        // The ID begins a character: its first letter is not the trail byte of a double-byte
        // character that begins in the column before it.
        if (!IDFormatCheck(id) || !IsCharStart(line, l.IdColumn - 1))
            return r;
        r.Layout = i + 1;
        r.ID = Bytes(id);
        if (l.HandleFrom)
            r.Handle = Bytes(TrimBlanks(Columns(line, l.HandleFrom, l.HandleTo)));
        return r;
    }
    return r;
}

Bytes LogResultLine(const LogCheckResult& r) {
    Bytes line = r.ID;
    line += r.Layout == 3 ? BytesView(" @HP") : BytesView(" ");
    if (r.Layout != 3)
        line += r.Handle;
    return line;
}

int PickFromLog(const LogText& text, const TIdStore& store, ResultList& list,
                const LogPickProgress& progress) {
    constexpr std::size_t kBatchLines = 1 << 18;
    list.Clear();
    ResultBatch found;
    const std::size_t total = text.LineCount();
    for (std::size_t i = 0; i < total; ++i) {
        const BytesView line = text.Line(i);
        if (line.find('/') != BytesView::npos) {
            const LogCheckResult r = LogCheck(line);
            if (r.Layout)
                found.Add(LogResultLine(r), store.FindID(r.ID) < 0);
            // A log names the same members again and again: the lines found so far go into
            // the list now and then, so that repeated lines are not all held at once.
            if (found.Size() >= kBatchLines) {
                list.AddBatch(found, /*keepEqual=*/false);
                found = ResultBatch();
            }
        }
        if (progress)
            progress(i + 1, total);
    }
    list.AddBatch(found, /*keepEqual=*/false);
    return list.Count();
}

int PickLogAsText(const LogText& text, const TIdStore& store, ResultList& list,
                  const LogPickProgress& progress) {
    // The text is taken a piece at a time, each piece ending after a line break, so that the
    // conversion of its line breaks never holds a second copy of a whole large file. Lines
    // are recognised one by one, and Checking keeps the first of equal lines, so the pieces
    // give what the whole text would.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    list.Clear();
    const BytesView all = text.Text();
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t end = std::min(all.size(), at + kPiece);
        if (end < all.size()) {
            const std::size_t lineEnd = all.find_first_of("\r\n", end);
            end = lineEnd == BytesView::npos ? all.size() : lineEnd + 1;
            // A CR LF pair stays in one piece.
            if (end < all.size() && all[end - 1] == '\r' && all[end] == '\n')
                ++end;
        }
        const Bytes piece =
            CrLfLineBreaks(all.substr(at, end - at), std::numeric_limits<std::size_t>::max());
        Checking(piece, store, list);
        at = end;
        if (progress)
            progress(at, all.size());
    }
    return list.Count();
}

} // namespace quorix
