#pragma once
// Screen readers and other assistive tools see a TPanelButton as a push button named by its
// caption (or, for a glyph-only button, its hint) that can be pressed, and a painted label
// as a label named by its caption.
namespace quorix {

// Installs the accessibility factory for panel buttons and painted labels; safe to call more than
// once.
void InstallPanelButtonAccessibility();

} // namespace quorix
