#pragma once
// The desktop the program runs on, as far as the user's way of binding a key differs, and
// the advice given where the desktop offers the program no global hot key.
#include <string>
#include <string_view>

namespace quorix {

enum class DesktopKind { Gnome, Kde, Sway, Other };

// From XDG_CURRENT_DESKTOP (a colon-separated list, "ubuntu:GNOME") and whether sway's IPC
// socket (SWAYSOCK) is given.
DesktopKind DesktopOf(std::string_view currentDesktop, bool swaySocket);

// A hot key as the user reads it and as sway writes it in a binding.
struct KeyBindingText {
    std::string Shown;   // "Ctrl+Shift+A"
    std::string Binding; // "ctrl+shift+a"
};
// `keyName` is the key's X keysym name ("a", "5", "F1"); empty gives empty texts.
KeyBindingText KeyBindingTextOf(bool ctrl, bool shift, const std::string& keyName);

// What the program says where no global hot key can be had: that it cannot register one,
// and the desktop's own way to bind `QuorixW --show` to the key (UTF-8).
std::string NoHotKeyText(DesktopKind desktop, const KeyBindingText& key);

} // namespace quorix
