#pragma once
// Screen readers and other assistive tools see a TPanelButton as a push button named by its
// caption (or, for a glyph-only button, its hint) that can be pressed.
namespace quorix {

// Installs the accessibility factory for panel buttons; safe to call more than once.
void InstallPanelButtonAccessibility();

} // namespace quorix
