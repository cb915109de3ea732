#include "core/store/FileStamp.h"

#include <sys/stat.h>

namespace quorix {
namespace {

FileStamp FromStat(const struct stat& st) {
    FileStamp s;
    s.Exists = true;
    s.Device = static_cast<std::uint64_t>(st.st_dev);
    s.Inode = static_cast<std::uint64_t>(st.st_ino);
    s.ModifiedSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    s.ModifiedNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    s.Size = static_cast<std::int64_t>(st.st_size);
    return s;
}

} // namespace

FileStamp FileStamp::Of(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return FromStat(st);
}

FileStamp FileStamp::OfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return FromStat(st);
}

bool ChangedSince(const std::string& path, const FileStamp& known) {
    const FileStamp now = FileStamp::Of(path);
    return now.Exists && now != known;
}

} // namespace quorix
