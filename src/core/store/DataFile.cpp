#include "core/store/DataFile.h"

#include "core/store/AtomicFile.h"
#include "core/store/IoError.h"
#include "core/store/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorix {
namespace {

constexpr int kSmallestRecord = 234;

// The oldest layout: (offset, capacity) of each field present, in Field order. The 626-byte
// layout is the current one without its last field.
constexpr int kSize626 = 626;
struct OldLayout {
    int Size;
    FieldLayout Fields[10];
};
constexpr OldLayout kLayout234{234,
                               {{0, 8},
                                {9, 24},
                                {34, 24},
                                {59, 24},
                                {84, 24},
                                {109, 24},
                                {134, 24},
                                {159, 24},
                                {184, 24},
                                {209, 24}}};

BytesView OldField(const unsigned char* rec, const FieldLayout& l) {
    std::size_t len = rec[l.Offset];
    if (len > l.Capacity)
        len = l.Capacity;
    return BytesView(reinterpret_cast<const char*>(rec + l.Offset + 1), len);
}

SaveResult WriteFailure(int err) {
    SaveResult r;
    r.Fail(IoStatus::WriteError, err, "書込ｴﾗｰ: " + IoErrorText(err));
    return r;
}

// `result` with a failed read of `err` and its message.
LoadResult& ReadFailure(LoadResult& result, int err) {
    result.Fail(IoStatus::ReadError, err, ReadErrorMessage(err));
    return result;
}

} // namespace

std::string ReadErrorMessage(int err) {
    return "読込ｴﾗｰ: " + IoErrorText(err);
}

int RecordSizeForVersion(BytesView version) {
    version = CutToCapacity(version, 5);
    if (version.find("v1.2") != BytesView::npos)
        return static_cast<int>(TIdRecord::kSize);
    if (version.empty() || version[0] != 'v')
        return 0;
    if (version.find("v1.1") != BytesView::npos)
        return kSize626;
    return kLayout234.Size;
}

namespace {
void ConvertInto(TIdRecord& rec, const unsigned char* bytes, int recordSize) {
    if (recordSize == static_cast<int>(TIdRecord::kSize)) {
        std::memcpy(rec.Bytes.data(), bytes, TIdRecord::kSize);
        return;
    }
    if (recordSize == kSize626) {
        std::memcpy(rec.Bytes.data(), bytes, kSize626);
    } else {
        for (int f = 0; f < 10; ++f)
            rec.Set(static_cast<Field>(f), OldField(bytes, kLayout234.Fields[f]));
    }
    rec.Set(Field::LastPick, rec.FirstRegist());
}
} // namespace

TIdRecord ConvertRecord(const unsigned char* bytes, int recordSize) {
    TIdRecord rec;
    ConvertInto(rec, bytes, recordSize);
    return rec;
}

namespace {

// Reads the header record and chooses the layout: the record size, or 0 when `result` now
// holds the failure (a short or failed read, or no data file).
int ReadHeader(ByteSource& src, const std::string& name, LoadResult& result) {
    // The version text sits in the first field of the first (smallest) record.
    unsigned char head[TIdRecord::kSize];
    std::size_t got = 0;
    auto fail = [&](int err) {
        ReadFailure(result, err);
        return 0;
    };
    if (int err = src.Read(head, kSmallestRecord, got))
        return fail(err);
    if (got == 0) {
        // Not even a header: named as what it is, and still a failed read, so that nothing
        // takes it for empty data and writes over it unasked.
        result.Fail(IoStatus::ReadError, kErrEmptyFile, "ﾃﾞｰﾀﾌｧｲﾙ[" + name + "]は空です(0ﾊﾞｲﾄ)。");
        return 0;
    }
    if (got < static_cast<std::size_t>(kSmallestRecord))
        return fail(kErrReadPastEnd);
    const int recSize = RecordSizeForVersion(OldField(head, {0, 8}));
    if (recSize == 0) {
        result.Fail(IoStatus::NotDataFile, 0,
                    "[" + name + "]はQuorixWinのﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙではありません。");
        return 0;
    }
    result.RecordSize = recSize;
    // The rest of the header record.
    if (recSize > kSmallestRecord) {
        if (int err = src.Read(head + kSmallestRecord, recSize - kSmallestRecord, got))
            return fail(err);
        if (got < static_cast<std::size_t>(recSize - kSmallestRecord))
            return fail(kErrReadPastEnd);
    }
    return recSize;
}

// Reads `src` to its end in chunks of whole records of `size` bytes (as many as `buf` holds)
// and gives each record's bytes to `each`. Returns 0 at the end, else the failure: an errno
// value, or kErrReadPastEnd for a piece of a record at the end.
template <class Each>
int ForEachRecord(ByteSource& src, std::vector<unsigned char>& buf, std::size_t size, Each each) {
    for (;;) {
        std::size_t got = 0;
        if (int err = src.Read(buf.data(), buf.size(), got))
            return err;
        const std::size_t whole = got / size;
        for (std::size_t i = 0; i < whole; ++i)
            each(buf.data() + i * size);
        if (got % size != 0)
            return kErrReadPastEnd;
        if (got < buf.size())
            return 0;
    }
}

} // namespace

LoadResult ReadDataFile(ByteSource& src, const std::string& name, TIdStore& store,
                        const LoadProgress& progress) {
    LoadResult result;
    store.BeginLoad();
    struct Finish {
        TIdStore& s;
        ~Finish() { s.FinishLoad(); }
    } finish{store};

    try {
        const int recSize = ReadHeader(src, name, result);
        if (recSize == 0)
            return result;
        const std::int64_t size = src.Size();
        const std::int64_t total = size >= 0 ? size / recSize : 0;
        std::size_t got = 0;
        std::int64_t counter = 1;
        if (progress)
            progress(counter, total);

        // Records of the current layout go straight into the store's records, as many as
        // the file holds at the start; whatever follows (a file that grew meanwhile, or a
        // piece of a record) is read by the loop below.
        const std::size_t perChunk = 1024;
        if (recSize == static_cast<int>(TIdRecord::kSize) && total > 1) {
            const auto expected = static_cast<std::size_t>(total - 1);
            const TIdStore::LoadRun run = store.ReserveLoaded(expected);
            std::size_t done = 0;
            int err = 0;
            bool atEnd = false;
            while (done < expected && !err && !atEnd) {
                const std::size_t want = std::min(expected - done, perChunk);
                err = src.ReadSpread(run.First + done * run.Stride, run.Stride, TIdRecord::kSize,
                                     want, got);
                const std::size_t whole = got / TIdRecord::kSize;
                atEnd = whole < want;
                store.KeyLoaded(done, whole);
                done += whole;
                for (std::size_t i = 0; i < whole; ++i) {
                    ++counter;
                    if (progress)
                        progress(counter, std::max(total, counter));
                }
            }
            store.CommitLoaded(done);
            result.Records += static_cast<std::int64_t>(done);
            if (err)
                return ReadFailure(result, err);
            if (got % TIdRecord::kSize != 0)
                return ReadFailure(result, kErrReadPastEnd);
            if (atEnd)
                return result;
        }

        // Records, read in chunks of whole records.
        std::vector<unsigned char> buf(perChunk * static_cast<std::size_t>(recSize));
        const auto append = [&](const unsigned char* bytes) {
            ConvertInto(store.AppendLoadedRecord(), bytes, recSize);
            ++result.Records;
            ++counter;
            if (progress)
                progress(counter, std::max(total, counter));
        };
        const int err = ForEachRecord(src, buf, static_cast<std::size_t>(recSize), append);
        if (err)
            return ReadFailure(result, err);
    } catch (const std::bad_alloc&) {
        return ReadFailure(result, ENOMEM);
    }
    return result;
}

LoadResult ScanDataFile(ByteSource& src, const std::string& name, const RecordVisitor& visit) {
    return ScanDataFile(src, name, IdFilter(), visit);
}

LoadResult ScanDataFile(ByteSource& src, const std::string& name, const IdFilter& wanted,
                        const RecordVisitor& visit) {
    LoadResult result;
    try {
        const int recSize = ReadHeader(src, name, result);
        if (recSize == 0)
            return result;
        // A small buffer used over and over stays in the processor's cache, as a plain copy of
        // the file would.
        const std::size_t perChunk = 128;
        const auto size = static_cast<std::size_t>(recSize);
        std::vector<unsigned char> buf(perChunk * size);
        TIdRecord converted;
        const int err = ForEachRecord(src, buf, size, [&](const unsigned char* bytes) {
            ++result.Records;
            // Every layout has the ID first, in the same form.
            if (wanted && !wanted(OldField(bytes, {0, 8})))
                return;
            if (recSize == static_cast<int>(TIdRecord::kSize)) {
                std::memcpy(converted.Bytes.data(), bytes, TIdRecord::kSize);
            } else {
                converted = TIdRecord{};
                ConvertInto(converted, bytes, recSize);
            }
            visit(converted);
        });
        if (err)
            return ReadFailure(result, err);
    } catch (const std::bad_alloc&) {
        return ReadFailure(result, ENOMEM);
    }
    return result;
}

namespace {

// Opens a data file for reading; a failure is put into `result` with its message.
int OpenDataFile(const std::string& path, LoadResult& result) {
    int fd = -1;
    if (const int err = OpenRegularFile(path, fd)) {
        if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == EINVAL)
            result.Fail(IoStatus::Missing, err, "ﾃﾞｰﾀﾌｧｲﾙﾌｧｲﾙ[" + path + "]がありません。");
        else
            result.Fail(IoStatus::ReadError, err, ReadErrorMessage(err));
        return -1;
    }
    return fd;
}

// Opens the data file at `path` and reads it with `read`; the result carries the file's
// stamp as it was opened.
template <class Read> LoadResult ReadOpenedFile(const std::string& path, Read read) {
    LoadResult failed;
    const int fd = OpenDataFile(path, failed);
    if (fd < 0)
        return failed;
    const FileStamp stamp = FileStamp::OfDescriptor(fd);
    FdSource src(fd);
    LoadResult r = read(src);
    ::close(fd);
    r.Stamp = stamp;
    return r;
}

} // namespace

LoadResult LoadDataFile(const std::string& path, TIdStore& store, const LoadProgress& progress) {
    return ReadOpenedFile(
        path, [&](ByteSource& src) { return ReadDataFile(src, path, store, progress); });
}

namespace {

// A source that fails every read with ECANCELED once `stop` is set.
class StoppableSource : public ByteSource {
public:
    StoppableSource(ByteSource& src, const std::atomic<bool>& stop) : FSrc(src), FStop(stop) {}
    int Read(void* buf, std::size_t n, std::size_t& got) override {
        got = 0;
        return Stopped() ? ECANCELED : FSrc.Read(buf, n, got);
    }
    int ReadSpread(unsigned char* first, std::size_t stride, std::size_t size, std::size_t count,
                   std::size_t& got) override {
        got = 0;
        return Stopped() ? ECANCELED : FSrc.ReadSpread(first, stride, size, count, got);
    }
    std::int64_t Size() const override { return FSrc.Size(); }

private:
    bool Stopped() const { return FStop.load(std::memory_order_relaxed); }
    ByteSource& FSrc;
    const std::atomic<bool>& FStop;
};

} // namespace

LoadResult LoadDataFile(const std::string& path, TIdStore& store, const LoadProgress& progress,
                        const std::atomic<bool>& stop) {
    return ReadOpenedFile(path, [&](ByteSource& src) {
        StoppableSource stoppable(src, stop);
        return ReadDataFile(stoppable, path, store, progress);
    });
}

LoadResult ScanDataFile(const std::string& path, const RecordVisitor& visit) {
    return ReadOpenedFile(path, [&](ByteSource& src) { return ScanDataFile(src, path, visit); });
}

LoadResult ScanDataFile(const std::string& path, const IdFilter& wanted,
                        const RecordVisitor& visit) {
    return ReadOpenedFile(path,
                          [&](ByteSource& src) { return ScanDataFile(src, path, wanted, visit); });
}

SaveResult WriteDataFile(ByteSink& sink, const TIdStore& store) {
    TIdRecord header;
    header.Set(Field::ID, kDataFileVersion);
    if (int err = sink.Write(header.Bytes.data(), TIdRecord::kSize))
        return WriteFailure(err);
    for (int i = 0; i < store.Count(); ++i)
        if (int err = sink.Write(store.IdAt(i)->Rec.Record().Bytes.data(), TIdRecord::kSize))
            return WriteFailure(err);
    return {};
}

SaveResult WriteDataFile(ByteSink& sink, RecordsView records) {
    TIdRecord header;
    header.Set(Field::ID, kDataFileVersion);
    if (int err = sink.Write(header.Bytes.data(), TIdRecord::kSize))
        return WriteFailure(err);
    for (std::size_t i = 0; i < records.size(); ++i)
        if (int err = sink.Write(records[i].Bytes.data(), TIdRecord::kSize))
            return WriteFailure(err);
    return {};
}

SaveResult SaveDataFile(const std::string& path, const TIdStore& store) {
    AtomicFileWriter out;
    if (const int err = out.Open(path))
        return WriteFailure(err);
    if (SaveResult r = WriteDataFile(out, store); !r.Ok())
        return r;
    if (const int err = out.Commit())
        return WriteFailure(err);
    return {};
}

} // namespace quorix
