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

StreamConvertStatus ConvertDosListStream(ByteSource& in, std::int64_t size, ByteSink& out,
                                         const ConvertProgress& progress) {
    StreamConvertStatus st;
    TIdRecord header;
    header.Set(Field::ID, kDataFileVersion);
    if ((st.WriteError = out.Write(header.Bytes.data(), TIdRecord::kSize)))
        return st;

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
        if ((st.WriteError = reader.Feed(BytesView(buf.data(), got))))
            return st;
        if (readErr) {
            st.ReadError = readErr;
            return st;
        }
        if (reader.Ended() || got < buf.size())
            break;
    }
    st.WriteError = reader.Finish();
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
    StreamConvertStatus status;
    try {
        status = ConvertDosListStream(in, in.Size(), out, progress);
    } catch (const std::bad_alloc&) {
        return fail(IoStatus::NoMemory, ENOMEM);
    }
    r.Records = status.Records;
    // On a write failure the temporary file is dropped; an old output file stays whole.
    if (status.WriteError)
        return fail(IoStatus::WriteError, status.WriteError);
    if (status.ReadError)
        r.Fail(IoStatus::ReadError, status.ReadError, ConvertError(status.ReadError));
    if (const int err = out.Commit())
        return r.Ok() ? fail(IoStatus::WriteError, err) : r;
    r.OutputWritten = true;
    return r;
}

} // namespace quorix
