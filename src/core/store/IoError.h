#pragma once
// The program's own words for input and output failures. Messages are UTF-8 text for the
// user interface (record data stays CP932).
#include <string>

namespace quorix {

// Pseudo error code for a read that ran past the end of a file (a truncated record).
constexpr int kErrReadPastEnd = -1;
// Pseudo error code for a file that holds no byte at all (where a header was to be read).
constexpr int kErrEmptyFile = -2;

// "ﾌｧｲﾙが見つかりません", "ﾃﾞｨｽｸがいっぱいです", "I/O ｴﾗｰ (n)", ... for an errno value or
// kErrReadPastEnd.
std::string IoErrorText(int err);

} // namespace quorix
