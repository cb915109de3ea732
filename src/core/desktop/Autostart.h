#pragma once
// Starting at login: the program's XDG autostart entry, "<application id>.desktop" in
// $XDG_CONFIG_HOME/autostart/ (~/.config/autostart/ when unset or not absolute).
#include <istream>
#include <string>

namespace quorix {

// The autostart folder, with a trailing "/"; empty when neither XDG_CONFIG_HOME nor HOME
// names a folder.
std::string AutostartDir();
// The program's own entry in that folder; empty as the folder is.
std::string AutostartFile();

// One argument of an Exec line as the desktop entry reads it: quoted in double quotes when
// it holds a reserved character, '"', '`', '$' and '\' escaped within the quotes, '%'
// doubled. The value's own escapes (backslash, newline, tab) are not yet applied.
std::string QuoteExecArgument(const std::string& arg);

// The entry's text for the program at `programFile` (an absolute path).
std::string AutostartEntryText(const std::string& programFile);

// True when the entry read from `in` is neither hidden (Hidden=true) nor switched off
// (X-GNOME-Autostart-enabled=false) in its [Desktop Entry] group; keys of other groups and
// lines that are no key count for nothing.
bool AutostartEntryEnabled(std::istream& in);
// True when `file` is there and neither hidden (Hidden=true) nor switched off
// (X-GNOME-Autostart-enabled=false).
bool AutostartEnabled(const std::string& file);

// Writes the entry for `programFile` to `file` through a temporary file and a rename, mode
// 0644, making its folder when missing. Empty on success, else what failed (the system's
// error text); a failed write leaves the former entry as it was.
std::string WriteAutostart(const std::string& file, const std::string& programFile);

// Removes `file`; its absence is no error. Empty on success, else the system's error text.
std::string RemoveAutostart(const std::string& file);

// The program runs in a Flatpak sandbox (`root` + ".flatpak-info" is there), where an entry
// in the sandbox's own configuration folder would start nothing.
bool InFlatpakSandbox(const std::string& root = "/");

} // namespace quorix
