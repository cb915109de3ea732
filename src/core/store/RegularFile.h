#pragma once
// Opening files that are read as data: only regular files. A FIFO would block the open for
// ever, a device such as /dev/zero never ends, a directory holds no bytes to read.
#include <cstddef>
#include <string>

namespace quorix {

// Opens the regular file at `path` for reading (a symbolic link is followed). Returns 0 and
// sets `fd`, or returns an errno value: ENOENT when there is nothing of that name, EISDIR for
// a directory, EINVAL for anything else that is no regular file (FIFO, device, socket). The
// open never waits, whatever the path names.
int OpenRegularFile(const std::string& path, int& fd);

// Reads at most `limit` bytes of the regular file at `path` into `bytes`. Returns false when
// it cannot be opened as one; `bytes` then is empty. A longer file leaves its first `limit`
// bytes and sets `cut`.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::string& bytes, bool& cut);

} // namespace quorix
