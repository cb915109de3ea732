#pragma once
// Starting at login from within a sandbox (Flatpak): an entry the program wrote in its own
// configuration folder would start nothing, so the desktop portal's Background interface is
// asked (RequestBackground with autostart on or off and the command line to run). The portal
// answers each request but tells no state later: the program keeps its last answer.
#include <string>
#include <vector>

namespace quorix {

// The portal's answer to one request: its response code (0 granted, 1 cancelled by the
// user, 2 otherwise ended) and the "autostart" result where it gave one. A request that
// never reached the portal (no portal, a refused call) is response 2 with no result.
struct BackgroundReply {
    unsigned Response = 2;
    bool HasAutostart = false;
    bool Autostart = false;
};

// What a request leaves: whether the program now starts at login, and whether the user is
// told that the wish was not carried out.
struct LoginStartOutcome {
    bool On = false;
    bool Failed = false;
    bool operator==(const LoginStartOutcome&) const = default;
};

// The state after asking for `wanted` when `before` was known: the portal's "autostart"
// result where it granted the request (a result other than the wish is a refusal, said);
// the wish where it granted without saying; `before` where it refused or never answered.
LoginStartOutcome LoginStartAfterPortal(bool wanted, bool before, const BackgroundReply& reply);

// The command line the portal's autostart entry runs: the program file as it is named
// inside the sandbox.
std::vector<std::string> PortalAutostartCommand(const std::string& programFile);

} // namespace quorix
