#pragma once
// What a second start of the program asks of the one already running, as the bytes that go
// over the local socket between them:
//   "QuorixW request 1\n", then fields "<key> <length>\n<bytes>\n" (keys "action": "show"
//   or "toggle"; "file": an absolute data-file path; "token": the desktop's activation
//   token), then "end\n".
// Lengths bound every field, so a path may hold any byte, a line feed included. The reply
// is "ok\n". A message longer than kMaxInstanceRequest bytes is refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

inline constexpr std::size_t kMaxInstanceRequest = 64 * 1024;
inline constexpr std::string_view kInstanceReply = "ok\n";

enum class InstanceAction {
    Show,   // bring the program to the front
    Toggle, // to the front, or minimised when it is in front already
};

struct InstanceRequest {
    InstanceAction Action = InstanceAction::Show;
    std::optional<std::string> DataFile; // another data file to switch to; bytes as given
    std::string ActivationToken;         // empty when the start received none
    bool operator==(const InstanceRequest&) const = default;
};

std::string FormatInstanceRequest(const InstanceRequest& request);

enum class RequestParse {
    Complete,   // a whole request was read
    Incomplete, // more bytes are needed
    Bad,        // not a request of this program: the connection is dropped
};

// Reads a request from the bytes received so far.
RequestParse ParseInstanceRequest(std::string_view bytes, InstanceRequest& out);

} // namespace quorix
