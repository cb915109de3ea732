#include "core/store/FileRecords.h"

#include "core/store/IoError.h"
#include "core/store/RegularFile.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr std::size_t kRec = TIdRecord::kSize;
// Records read or written at once: about 125 KB, a buffer that stays in the processor's cache.
constexpr std::size_t kChunkRecords = 192;

// Reads exactly `n` bytes at `offset`: 0, an errno value, or kErrReadPastEnd when the file
// ends first.
int ReadAt(int fd, void* buf, std::size_t n, std::uint64_t offset) {
    auto* p = static_cast<unsigned char*>(buf);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return kErrReadPastEnd;
        p += got;
        n -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return 0;
}

std::uint64_t OffsetOf(std::size_t record) {
    return static_cast<std::uint64_t>(record + 1) * kRec; // record 0 follows the header
}

BytesView IdOf(const std::uint8_t* field) {
    return CutToCapacity(BytesView(reinterpret_cast<const char*>(field + 1), field[0]), 8);
}

SaveResult ReadFailed(int err) {
    SaveResult r;
    r.Fail(IoStatus::ReadError, err, ReadErrorMessage(err));
    return r;
}

SaveResult WriteFailed(int err) {
    SaveResult r;
    r.Fail(IoStatus::WriteError, err, "書込ｴﾗｰ: " + IoErrorText(err));
    return r;
}

} // namespace

FileRecords::~FileRecords() {
    if (FOwnFd && FFd >= 0)
        ::close(FFd);
}

bool FileRecords::Open(const std::string& path) {
    int fd = -1;
    if (OpenRegularFile(path, fd) != 0)
        return false;
    FFd = fd;
    FOwnFd = true;
    return ReadIds();
}

bool FileRecords::Read(int fd) {
    FFd = fd;
    FOwnFd = false;
    return ReadIds();
}

bool FileRecords::ReadIds() {
    FStamp = FileStamp::OfDescriptor(FFd);
    struct stat st {};
    if (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Whole records of the current layout only: a piece of one is the loader's to report.
    if (size < kRec || size % kRec != 0)
        return false;
    const std::size_t count = size / kRec - 1;
    std::vector<std::uint8_t> buf(kChunkRecords * kRec);
    if (ReadAt(FFd, buf.data(), kRec, 0) != 0)
        return false;
    if (RecordSizeForVersion(IdOf(buf.data())) != static_cast<int>(kRec))
        return false;
    try {
        FIds.resize(count);
        FKeys.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::uint64_t lastKey = 0;
    std::size_t lastLen = 0;
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kChunkRecords, count - done);
        if (ReadAt(FFd, buf.data(), n * kRec, OffsetOf(done)) != 0)
            return false;
        for (std::size_t i = 0; i < n; ++i, ++done) {
            std::copy_n(buf.data() + i * kRec, FIds[done].size(), FIds[done].begin());
            const BytesView id = IdOf(FIds[done].data());
            FKeys[done] = TIdStore::IdKey(id);
            // The loader sorts by folded key, then length, keeping the file's order among
            // equal ones: records already in that order stay where they are.
            if (done > 0 &&
                (FKeys[done] < lastKey || (FKeys[done] == lastKey && id.size() < lastLen)))
                return false;
            lastKey = FKeys[done];
            lastLen = id.size();
        }
    }
    // A file that grew meanwhile is read by the loader to its end.
    char more = 0;
    return ReadAt(FFd, &more, 1, size) == kErrReadPastEnd;
}

BytesView FileRecords::IdAt(int pos) const {
    const auto p = static_cast<std::size_t>(pos);
    if (!FSpliced || p < FFrom)
        return IdOf(FIds[p].data());
    if (p < FFrom + FIns.size())
        return FIns[p - FFrom].ID();
    return IdOf(FIds[p - FFrom - FIns.size() + FTo].data());
}

std::uint64_t FileRecords::KeyAt(int pos) const {
    const auto p = static_cast<std::size_t>(pos);
    if (!FSpliced || p < FFrom)
        return FKeys[p];
    if (p < FFrom + FIns.size())
        return TIdStore::IdKey(FIns[p - FFrom].ID());
    return FKeys[p - FFrom - FIns.size() + FTo];
}

bool FileRecords::ReadOriginal(std::size_t i, TIdRecord& rec) const {
    if (const int err = ReadAt(FFd, rec.Bytes.data(), kRec, OffsetOf(i))) {
        if (!FError)
            FError = err;
        return false;
    }
    return true;
}

IdRun FileRecords::FindRun(BytesView id) const {
    IdRun run;
    if (id.size() > 8)
        return run; // a stored ID holds at most 8 bytes
    const std::uint64_t key = TIdStore::IdKey(id);
    // The first position whose key is not below `key` (keys never decrease along the list).
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (KeyAt(mid) < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Keys equal to this one belong to IDs equal to it or differing only by trailing zeros.
    for (int p = lo; p < Count() && KeyAt(p) == key; ++p)
        if (EqualFolded(IdAt(p), id)) {
            run.First = p;
            break;
        }
    if (run.First < 0)
        return run;
    while (run.First + run.Count < Count() && KeyAt(run.First + run.Count) == key &&
           EqualFolded(IdAt(run.First + run.Count), id))
        ++run.Count;
    return run;
}

TIdRecord FileRecords::At(int pos) const {
    const auto p = static_cast<std::size_t>(pos);
    TIdRecord rec;
    if (FSpliced && p >= FFrom && p < FFrom + FIns.size())
        return FIns[p - FFrom];
    ReadOriginal(!FSpliced || p < FFrom ? p : p - FFrom - FIns.size() + FTo, rec);
    return rec;
}

void FileRecords::TakeOriginals(std::size_t from, std::size_t to, std::size_t at) {
    std::vector<TIdRecord> taken(to - from);
    for (std::size_t i = from; i < to; ++i)
        ReadOriginal(i, taken[i - from]);
    FIns.insert(FIns.begin() + static_cast<std::ptrdiff_t>(at), taken.begin(), taken.end());
}

void FileRecords::CoverGap(int pos) {
    const auto p = static_cast<std::size_t>(pos);
    if (!FSpliced) {
        FFrom = FTo = p;
        FSpliced = true;
        return;
    }
    if (p < FFrom) {
        TakeOriginals(p, FFrom, 0); // positions before the splice are the file's own
        FFrom = p;
    } else if (p > FFrom + FIns.size()) {
        const std::size_t upTo = p - FFrom - FIns.size() + FTo;
        TakeOriginals(FTo, upTo, FIns.size());
        FTo = upTo;
    }
}

void FileRecords::Cover(int pos) {
    CoverGap(pos);
    if (static_cast<std::size_t>(pos) == FFrom + FIns.size()) {
        TakeOriginals(FTo, FTo + 1, FIns.size());
        ++FTo;
    }
}

void FileRecords::SetField(int pos, Field f, BytesView value) {
    if (f == Field::ID)
        return; // an ID changes only by removing the record and adding a new one
    Cover(pos);
    FIns[static_cast<std::size_t>(pos) - FFrom].Set(f, value);
}

void FileRecords::Remove(int pos) {
    if (pos < 0 || pos >= Count())
        return;
    Cover(pos);
    FIns.erase(FIns.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(pos) - FFrom));
}

int FileRecords::Insert(const TIdRecord& rec) {
    // After the records equal to it, as the store inserts.
    int lo = 0, hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareFolded(rec.ID(), IdAt(mid)) < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    CoverGap(lo);
    FIns.insert(FIns.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(lo) - FFrom),
                rec);
    return lo;
}

SaveResult FileRecords::Write(ByteSink& sink) const {
    if (FError)
        return ReadFailed(FError);
    TIdRecord header;
    header.Set(Field::ID, kDataFileVersion);
    if (const int err = sink.Write(header.Bytes.data(), kRec))
        return WriteFailed(err);
    std::vector<std::uint8_t> buf;
    // The file's records [from, to), as they lie, in chunks.
    const auto stream = [&](std::size_t from, std::size_t to) -> SaveResult {
        if (buf.empty() && from < to)
            buf.resize(kChunkRecords * kRec);
        for (std::size_t i = from; i < to;) {
            const std::size_t n = std::min(kChunkRecords, to - i);
            if (const int err = ReadAt(FFd, buf.data(), n * kRec, OffsetOf(i)))
                return ReadFailed(err);
            if (const int err = sink.Write(buf.data(), n * kRec))
                return WriteFailed(err);
            i += n;
        }
        return {};
    };
    const std::size_t count = FIds.size();
    if (SaveResult r = stream(0, FSpliced ? FFrom : count); !r.Ok())
        return r;
    if (!FSpliced)
        return {};
    for (const TIdRecord& rec : FIns)
        if (const int err = sink.Write(rec.Bytes.data(), kRec))
            return WriteFailed(err);
    return stream(FTo, count);
}

std::vector<TIdRecord> FileRecords::Records() const {
    std::vector<TIdRecord> out(static_cast<std::size_t>(Count()));
    // The file's records [from, to) into `out` from `at`, in chunks.
    const auto read = [&](std::size_t from, std::size_t to, std::size_t at) {
        for (std::size_t i = from; i < to && !FError;) {
            const std::size_t n = std::min(kChunkRecords, to - i);
            static_assert(sizeof(TIdRecord) == kRec, "records lie side by side");
            // The vector's records as bytes: 651 each, side by side.
            auto* bytes = reinterpret_cast<unsigned char*>(out.data() + at + (i - from));
            if (const int err = ReadAt(FFd, bytes, n * kRec, OffsetOf(i)))
                FError = err;
            i += n;
        }
    };
    const std::size_t count = FIds.size();
    if (!FSpliced) {
        read(0, count, 0);
        return out;
    }
    read(0, FFrom, 0);
    std::copy(FIns.begin(), FIns.end(), out.begin() + static_cast<std::ptrdiff_t>(FFrom));
    read(FTo, count, FFrom + FIns.size());
    return out;
}

} // namespace quorix
