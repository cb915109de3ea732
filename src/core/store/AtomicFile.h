#pragma once
// Replaces a file safely: the new bytes go to a temporary file beside it, which is flushed,
// synced and renamed over the old one. A failure or crash at any point leaves the old file
// whole; the temporary file is removed unless the commit succeeded.
#include "core/store/ByteStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorix {

class AtomicFileWriter : public ByteSink {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() override;

    // Prepares the replacement of `path`. Returns 0 or an errno value. An existing file
    // that is marked read-only (no write permission bits, or not writable by this user) is
    // refused with EACCES, as creating it anew would be.
    int Open(const std::string& path);
    int Write(const void* buf, std::size_t n) override;
    // Flushes, syncs, gives the new file the old one's permissions and renames it over the
    // old file. Returns 0 or an errno value; on failure the old file is untouched.
    int Commit();

    // Test hook: the next writers fail with `err` once `failAfterBytes` bytes have been
    // written (counted over all writers); -1 switches the fault off.
    static void InjectFaultForTesting(std::int64_t failAfterBytes, int err);

private:
    int FlushBuffer();
    void Abandon();

    std::string FTarget;
    std::string FTempPath;
    int FFd = -1;
    std::vector<char> FBuffer;
    int FError = 0;
    bool FCommitted = false;
};

} // namespace quorix
