#pragma once
// File names whose letter case differs from the name on disk. Names the program proposes
// ("IDhandle.dat", "QuorixW.ini") and names users type are taken case-blind where files
// come from a case-blind file system: a name that nothing answers to exactly means the one
// entry of its folder that equals it ignoring ASCII case.
#include <string>

namespace quorix {

// The file `path` means: `path` itself when something exists under exactly that name, or
// when no entry or more than one entry of its folder equals its last part ignoring ASCII
// case; otherwise that one entry, under the same folder part as `path`.
std::string MeantFileName(const std::string& path);

} // namespace quorix
