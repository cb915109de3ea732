#pragma once
// An xdg-activation token of the program's own, asked of the compositor on a connection of
// its own (the window's connection is Qt's), for an activation the user caused where the
// one who told us (a notification server activated without a pointer event) gave none.
// Compositors that weigh tokens by the input event behind them may still decline it; the
// request then only marks the window, as without a token.
#include <string>

namespace quorix {

// The token, or empty when there is no Wayland display, no xdg-activation, or no answer
// within timeoutMs.
std::string RequestActivationToken(int timeoutMs = 500);

} // namespace quorix
