#pragma once
// The global hot key: one key combination, anywhere on the desktop, reported to the program
// under the identifier it was registered with. Keys are given as Windows virtual-key codes
// (the character code of a capital letter or a digit is that key) with the modifier bits
// below. On X11 the key is grabbed on the root window; elsewhere (offscreen) nothing is
// registered and every registration is refused. The forms live apart from this interface:
// the X11 grab, the desktop portal's shortcuts (dbus/), and the choice between them made
// once per session (HotKeyChoice).
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace quorix {

inline constexpr unsigned kModShift = 4;
inline constexpr unsigned kModControl = 2;

class HotKeyPort {
public:
    virtual ~HotKeyPort() = default;
    // Registers the key under `id`, replacing what `id` held. False when the desktop refuses
    // it (another program holds it, the key does not exist here): then `id` holds nothing.
    virtual bool Register(int id, unsigned modifiers, unsigned virtualKey) = 0;
    // Releases `id`; nothing happens when it holds no key.
    virtual void Unregister(int id) = 0;
    // Called with the identifier when a registered key is pressed.
    std::function<void(int id)> OnPressed;
    // True where this desktop offers the program no key that reaches it from everywhere
    // (Wayland without the portal's shortcuts; Xwayland, where a key grabbed on X's root
    // window is seen only while an X window has the focus): the user binds
    // `QuorixW --show` in the desktop's own settings instead.
    virtual bool NoGlobalKeys() const { return false; }
    // Called once when the desktop turns out, after a registration was taken, to give the
    // program no key at all (a portal that refused the session or bound nothing); from
    // then on NoGlobalKeys is true.
    std::function<void()> OnNoGlobalKeys;
};

// The form that registers nothing. Which form a session gets is chosen in HotKeyChoice.h.
std::unique_ptr<HotKeyPort> MakeNullHotKeyPort();
// The X11 form (HotKeyX11.cpp); null when there is no X connection.
std::unique_ptr<HotKeyPort> MakeX11HotKeyPort();

// The X keysym of a virtual-key code, 0 when X has no such key.
unsigned KeysymOfVirtualKey(unsigned virtualKey);
// The keysym's name ("a", "5", "F1", "Return"), empty when there is no such key.
std::string KeyNameOfVirtualKey(unsigned virtualKey);

} // namespace quorix
