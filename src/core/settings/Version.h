#pragma once
// The program's version, as QuorixW and quorixw-cli report it (--version, the About box).

namespace quorix {

// The version text the data file also carries.
inline constexpr char kVersionText[] = "v1.22";

} // namespace quorix
