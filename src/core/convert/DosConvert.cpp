#include "core/convert/DosConvert.h"

#include "core/store/AtomicFile.h"
#include "core/store/DataFile.h"
#include "core/store/IoError.h"
#include "core/store/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorix {
namespace {

std::string ConvertError(int err) {
    return "変換ｴﾗｰ: " + IoErrorText(err);
}

} // namespace

ConvertResult ConvertDosListStream(ByteSource& in, std::int64_t size, ByteSink& out,
                                   const ConvertProgress& progress) {
    ConvertResult st;
    const auto fail = [&st](IoStatus status, int err) {
        st.Fail(status, err, ConvertError(err));
        return st;
    };
    TIdRecord header;
    header.Set(Field::ID, kDataFileVersion);
    if (const int err = out.Write(header.Bytes.data(), TIdRecord::kSize))
        return fail(IoStatus::WriteError, err);

    const DosProgressScale scale = DosProgressFor(size);
    std::int64_t done = 0;
    DosListReader reader(
        [&](std::size_t length) {
            done += static_cast<std::int64_t>(length) / scale.Step;
            if (progress)
                progress(done, scale.Max);
        },
        [&](const TIdRecord& rec) {
            const int err = out.Write(rec.Bytes.data(), TIdRecord::kSize);
            if (!err)
                ++st.Records;
            return err;
        });

    std::vector<char> buf(1 << 16);
    for (;;) {
        std::size_t got = 0;
        const int readErr = in.Read(buf.data(), buf.size(), got);
        if (const int err = reader.Feed(BytesView(buf.data(), got)))
            return fail(IoStatus::WriteError, err);
        if (readErr)
            return fail(IoStatus::ReadError, readErr);
        if (reader.Ended() || got < buf.size())
            break;
    }
    if (const int err = reader.Finish())
        return fail(IoStatus::WriteError, err);
    return st;
}

ConvertResult ConvertDosList(const std::string& inPath, const std::string& outPath,
                             const ConvertProgress& progress) {
    ConvertResult r;
    const auto fail = [&r](IoStatus status, int err) {
        r.Fail(status, err, ConvertError(err));
        return r;
    };
    // Only a regular file is a list: a FIFO would block, a device would never end.
    int fd = -1;
    if (const int err = OpenRegularFile(inPath, fd))
        return fail(IoStatus::NotReadable, err);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    FdSource in(fd);

    AtomicFileWriter out;
    if (const int err = out.Open(outPath))
        return fail(IoStatus::WriteError, err);
    try {
        r = ConvertDosListStream(in, in.Size(), out, progress);
    } catch (const std::bad_alloc&) {
        return fail(IoStatus::NoMemory, ENOMEM);
    }
    // On a write failure the temporary file is dropped; an old output file stays whole. After
    // a read failure the records before it are kept.
    if (r.Status == IoStatus::WriteError)
        return r;
    if (const int err = out.Commit())
        return r.Ok() ? fail(IoStatus::WriteError, err) : r;
    r.OutputWritten = true;
    return r;
}

} // namespace quorix
