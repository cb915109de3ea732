#pragma once
// What tells a file apart from the one seen before: its identity (device and inode), its
// modification time and its size. A save compares the data file's stamp with the one taken
// when it was loaded or last saved, so that changes made by another program (a second copy
// of this one, a sync tool) are never overwritten silently.
#include <cstdint>
#include <string>

namespace quorix {

struct FileStamp {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t ModifiedSec = 0;
    std::int64_t ModifiedNsec = 0;
    std::int64_t Size = 0;

    // The stamp of the file at `path` (a symbolic link is followed); Exists is false when
    // there is no such file or it is no regular file.
    static FileStamp Of(const std::string& path);
    // The stamp of an open file.
    static FileStamp OfDescriptor(int fd);

    bool operator==(const FileStamp&) const = default;
};

// True when the file at `path` is not the one `known` describes: replaced, modified, or
// created where there was none. A file that has gone since is no change to protect.
bool ChangedSince(const std::string& path, const FileStamp& known);

} // namespace quorix
