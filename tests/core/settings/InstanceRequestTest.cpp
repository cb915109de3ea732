// The request a second start hands to the running program: written and read back whole,
// read in pieces as a socket delivers it, and strangers refused.
#include "core/settings/InstanceRequest.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorix;
using namespace std::string_literals;

namespace {

InstanceRequest Make(InstanceAction action, std::optional<std::string> file, std::string token) {
    InstanceRequest r;
    r.Action = action;
    r.DataFile = std::move(file);
    r.ActivationToken = std::move(token);
    return r;
}

} // namespace

TEST(InstanceRequest, WrittenRequestsReadBackTheSame) {
    const InstanceRequest cases[] = {
        Make(InstanceAction::Show, std::nullopt, ""),
        Make(InstanceAction::Toggle, std::nullopt, "tok-123"),
        // Any byte of a path survives: line feeds, blanks, CP932 and invalid UTF-8.
        Make(InstanceAction::Show, std::string("/tmp/a b\nend\n/\x83\x41\xff.dat"), ""),
        Make(InstanceAction::Toggle, std::string("/d/members.dat"), "x y\nz"),
    };
    for (const InstanceRequest& r : cases) {
        const std::string bytes = FormatInstanceRequest(r);
        InstanceRequest back;
        ASSERT_EQ(ParseInstanceRequest(bytes, back), RequestParse::Complete) << bytes;
        EXPECT_EQ(back, r) << bytes;
        // Every proper prefix asks for more, as a socket may hand it over in pieces.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            InstanceRequest part;
            EXPECT_EQ(ParseInstanceRequest(std::string_view(bytes).substr(0, n), part),
                      RequestParse::Incomplete)
                << n;
        }
    }
}

TEST(InstanceRequest, StrangersAndBrokenRequestsAreRefused) {
    const std::string magic = "QuorixW request 1\n";
    const std::string cases[] = {
        "GET / HTTP/1.1\r\n\r\n",
        "QuorixW request 2\n",
        magic + "end\n",                                    // no action
        magic + "action 4\nshow\nfile 5\nrel/x\nend\n",     // a relative path
        magic + "action 4\nshow\nfile 0\n\nend\n",          // an empty path
        magic + "action 4\nhide\nend\n",                    // no such action
        magic + "action 4\nshowXend\n",                     // value not closed by a line feed
        magic + "action -4\nshow\nend\n",                   // no length
        magic + "action 4x\nshow\nend\n",                   // no length
        magic + "action 99999999999999999999\nshow\nend\n", // a length beyond the limit
        magic + "action\nshow\nend\n",                      // no length at all
        magic + std::string(100, 'a'),                      // an endless first line
        magic + "action 4\nshow\nfile 6\n/a\0b!\nend\n"s,   // a NUL inside a path
    };
    for (const std::string& bytes : cases) {
        InstanceRequest r;
        EXPECT_EQ(ParseInstanceRequest(bytes, r), RequestParse::Bad) << bytes;
    }
    InstanceRequest r;
    EXPECT_EQ(ParseInstanceRequest(magic + std::string(kMaxInstanceRequest, 'a'), r),
              RequestParse::Bad);
}

TEST(InstanceRequest, FieldsOfLaterVersionsArePassedOver) {
    InstanceRequest r;
    ASSERT_EQ(ParseInstanceRequest("QuorixW request 1\ncolour 3\nred\naction 6\ntoggle\nend\n", r),
              RequestParse::Complete);
    EXPECT_EQ(r, Make(InstanceAction::Toggle, std::nullopt, ""));
}
