#pragma once
// Notices the program gives once per data folder, and not again at later starts: the names
// of those told are kept in the folder's file "QuorixW.told", one a line.
#include <string>
#include <string_view>

namespace quorix {

inline constexpr char kNoticeMemoryFile[] = "QuorixW.told";

// The notice `name` was told for `folder` (with a trailing "/").
bool NoticeTold(const std::string& folder, std::string_view name);
// Remembers that `name` was told; false when the file could not be written (the notice
// then comes again at the next start, which loses nothing).
bool RememberNotice(const std::string& folder, std::string_view name);

} // namespace quorix
