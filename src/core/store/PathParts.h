#pragma once
// The parts of a file's path, and the file a symbolic link names.
#include <string>

namespace quorix {

// The folder part of `path`: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);
// The name part of `path`, without its folder.
std::string NameOf(const std::string& path);

// The file a symbolic link names at the end of its chain, whether or not that file exists
// yet (a dangling link gets its file, as writing through it would make it). The path itself
// when it is no link, or when the chain cannot be followed (too long, unreadable).
std::string ResolvedFile(const std::string& path);

} // namespace quorix
