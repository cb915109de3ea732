#pragma once
// The global hot key: one key combination, anywhere on the desktop, reported to the program
// under the identifier it was registered with. Keys are given as Windows virtual-key codes
// (the character code of a capital letter or a digit is that key) with the modifier bits
// below. On X11 the key is grabbed on the root window; elsewhere (offscreen) nothing is
// registered and every registration is refused.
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
    // Where this desktop offers no hot key at all: what the program says about it, once.
    virtual QString UnavailableNotice() const { return {}; }
};

// The X11 form on the xcb platform; on Wayland the desktop portal's global shortcuts
// (dbus/PortalHotKey.h), or, where no portal offers them, one that registers nothing and
// says so; else the one that registers nothing.
std::unique_ptr<HotKeyPort> MakeHotKeyPort();
std::unique_ptr<HotKeyPort> MakeNullHotKeyPort();

// The X keysym of a virtual-key code, 0 when X has no such key.
unsigned KeysymOfVirtualKey(unsigned virtualKey);
// The keysym's name ("a", "5", "F1", "Return"), empty when there is no such key.
std::string KeyNameOfVirtualKey(unsigned virtualKey);

} // namespace quorix
