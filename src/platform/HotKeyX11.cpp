// The global hot key on X11: the key is grabbed on the root window for each combination of
// the lock modifiers (Caps Lock, Num Lock), so that it works whatever lights are on; the
// grabs are checked after a round trip, and a refused one undoes the others.
#include "platform/HotKey.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>
#include <map>

namespace quorix {
namespace {

constexpr unsigned kXkNumLock = 0xFF7F;

class X11HotKeyPort : public HotKeyPort, public QAbstractNativeEventFilter {
public:
    explicit X11HotKeyPort(xcb_connection_t* c) : FConn(c) {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        FSymbols = xcb_key_symbols_alloc(c);
        FNumLock = NumLockMask();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11HotKeyPort() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
        while (!FKeys.empty())
            Unregister(FKeys.begin()->first);
        xcb_flush(FConn);
        xcb_key_symbols_free(FSymbols);
    }

    bool Register(int id, unsigned modifiers, unsigned virtualKey) override {
        Unregister(id);
        const unsigned keysym = KeysymOfVirtualKey(virtualKey);
        if (keysym == 0)
            return false;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(FSymbols, keysym);
        if (!codes)
            return false;
        const xcb_keycode_t code = codes[0];
        std::free(codes);
        if (code == XCB_NO_SYMBOL)
            return false;
        uint16_t mods = 0;
        if (modifiers & kModShift)
            mods |= XCB_MOD_MASK_SHIFT;
        if (modifiers & kModControl)
            mods |= XCB_MOD_MASK_CONTROL;
        bool ok = true;
        for (uint16_t lock : LockCombinations()) {
            xcb_void_cookie_t cookie = xcb_grab_key_checked(
                FConn, 0, FRoot, mods | lock, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* e = xcb_request_check(FConn, cookie)) {
                std::free(e);
                ok = false;
            }
        }
        if (!ok) {
            Ungrab(code, mods);
            return false;
        }
        FKeys[id] = {code, mods};
        return true;
    }

    void Unregister(int id) override {
        auto it = FKeys.find(id);
        if (it == FKeys.end())
            return;
        Ungrab(it->second.Code, it->second.Mods);
        FKeys.erase(it);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        const uint8_t kind = ev->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        if (key->event != FRoot)
            return false;
        const uint16_t mods = key->state & (XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                            XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
        for (const auto& [id, k] : FKeys) {
            if (k.Code != key->detail || k.Mods != mods)
                continue;
            if (kind == XCB_KEY_PRESS && OnPressed)
                OnPressed(id);
            return true;
        }
        return false;
    }

private:
    struct Key {
        xcb_keycode_t Code;
        uint16_t Mods;
    };

    std::array<uint16_t, 4> LockCombinations() const {
        return {0, XCB_MOD_MASK_LOCK, FNumLock,
                static_cast<uint16_t>(XCB_MOD_MASK_LOCK | FNumLock)};
    }

    void Ungrab(xcb_keycode_t code, uint16_t mods) {
        for (uint16_t lock : LockCombinations())
            xcb_ungrab_key(FConn, code, FRoot, mods | lock);
        xcb_flush(FConn);
    }

    // The modifier bit the Num Lock key sets (Mod2 on most keyboards).
    uint16_t NumLockMask() {
        uint16_t mask = XCB_MOD_MASK_2;
        xcb_keycode_t* numLock = xcb_key_symbols_get_keycode(FSymbols, kXkNumLock);
        xcb_get_modifier_mapping_reply_t* map =
            xcb_get_modifier_mapping_reply(FConn, xcb_get_modifier_mapping(FConn), nullptr);
        if (numLock && map) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
            const int per = map->keycodes_per_modifier;
            for (int m = 0; m < 8; ++m)
                for (int i = 0; i < per; ++i)
                    for (const xcb_keycode_t* n = numLock; *n != XCB_NO_SYMBOL; ++n)
                        if (codes[m * per + i] == *n && *n != 0)
                            mask = static_cast<uint16_t>(1u << m);
        }
        std::free(numLock);
        std::free(map);
        return mask;
    }

    xcb_connection_t* FConn;
    xcb_window_t FRoot = 0;
    xcb_key_symbols_t* FSymbols = nullptr;
    uint16_t FNumLock = XCB_MOD_MASK_2;
    std::map<int, Key> FKeys;
};

} // namespace

std::unique_ptr<HotKeyPort> MakeX11HotKeyPort() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    return std::make_unique<X11HotKeyPort>(x11->connection());
}

} // namespace quorix
