#include "core/settings/InstanceRequest.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quorix {
namespace {

constexpr std::string_view kMagic = "QuorixW request 1\n";
constexpr std::string_view kEnd = "end\n";

void PutField(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += ' ';
    out += std::to_string(value.size());
    out += '\n';
    out += value;
    out += '\n';
}

} // namespace

std::string FormatInstanceRequest(const InstanceRequest& request) {
    std::string out(kMagic);
    PutField(out, "action", request.Action == InstanceAction::Toggle ? "toggle" : "show");
    if (request.DataFile)
        PutField(out, "file", *request.DataFile);
    if (!request.ActivationToken.empty())
        PutField(out, "token", request.ActivationToken);
    out += kEnd;
    return out;
}

RequestParse ParseInstanceRequest(std::string_view bytes, InstanceRequest& out) {
    if (bytes.size() > kMaxInstanceRequest)
        return RequestParse::Bad;
    // The first bytes already tell a stranger.
    const std::size_t head = std::min(bytes.size(), kMagic.size());
    if (bytes.substr(0, head) != kMagic.substr(0, head))
        return RequestParse::Bad;
    if (bytes.size() < kMagic.size())
        return RequestParse::Incomplete;
    InstanceRequest r;
    bool haveAction = false;
    std::size_t pos = kMagic.size();
    for (;;) {
        const std::string_view rest = bytes.substr(pos);
        const std::size_t eol = rest.find('\n');
        if (eol == std::string_view::npos)
            return rest.size() < 64 ? RequestParse::Incomplete : RequestParse::Bad;
        const std::string_view line = rest.substr(0, eol);
        if (line == "end") {
            if (!haveAction)
                return RequestParse::Bad;
            out = std::move(r);
            return RequestParse::Complete;
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return RequestParse::Bad;
        const std::string_view key = line.substr(0, blank);
        const std::string_view number = line.substr(blank + 1);
        std::size_t length = 0;
        const auto [end, ec] =
            std::from_chars(number.data(), number.data() + number.size(), length);
        if (ec != std::errc() || end != number.data() + number.size() || number.empty() ||
            length > kMaxInstanceRequest)
            return RequestParse::Bad;
        const std::size_t valueAt = eol + 1;
        if (rest.size() < valueAt + length + 1)
            return RequestParse::Incomplete;
        if (rest[valueAt + length] != '\n')
            return RequestParse::Bad;
        const std::string_view value = rest.substr(valueAt, length);
        if (key == "action") {
            if (value == "show")
                r.Action = InstanceAction::Show;
            else if (value == "toggle")
                r.Action = InstanceAction::Toggle;
            else
                return RequestParse::Bad;
            haveAction = true;
        } else if (key == "file") {
            // A data file is named by an absolute path, never an empty one.
            if (value.empty() || value.front() != '/' || value.find('\0') != std::string_view::npos)
                return RequestParse::Bad;
            r.DataFile = std::string(value);
        } else if (key == "token") {
            r.ActivationToken = std::string(value);
        }
        // Fields of later versions are passed over.
        pos += valueAt + length + 1;
    }
}

} // namespace quorix
