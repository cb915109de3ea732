#pragma once
// sway's IPC socket ($SWAYSOCK): a command run as swaymsg runs it. sway gives the focus to a
// window that asks for it only with an activation token from a user's action; a command
// through its IPC is the user's own configuration speaking, and is always carried out.
#include <string>

namespace quorix {

// The socket sway named for its clients, empty when there is none.
std::string SwaySocketPath();

// Runs `command` (sway's command syntax) and tells whether sway carried it out; `reply`
// gets sway's answer (JSON) or what failed. Bounded by `timeoutMs` for the whole exchange.
bool RunSwayCommand(const std::string& command, std::string& reply, int timeoutMs = 1000);

// sway's tree of outputs, workspaces and windows (JSON, as `swaymsg -t get_tree`).
bool GetSwayTree(std::string& tree, int timeoutMs = 1000);

} // namespace quorix
