/* wl_fake_key: presses keys through KWin's fake-input protocol, as a keyboard plugged into
 * the compositor would: the press goes through KWin's own input handling (its global
 * shortcuts included), unlike a press made on Xwayland. Arguments are Linux key codes, held
 * down in order and let go in reverse: `wl_fake_key 29 30` is Ctrl+A. KWin offers the
 * protocol only to clients it trusts (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 for the test
 * session). Exit status 1 when the compositor does not offer it. */
#include "fake-input-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

enum { kPressed = 1, kReleased = 0, kMaxKeys = 8 };

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* iface,
                   uint32_t version) {
    (void)data;
    /* keyboard_key came with version 4 */
    if (strcmp(iface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(int argc, char** argv) {
    if (argc < 2 || argc - 1 > kMaxKeys) {
        fprintf(stderr, "usage: wl_fake_key KEYCODE... (at most %d)\n", kMaxKeys);
        return 2;
    }
    uint32_t keys[kMaxKeys];
    int count = argc - 1;
    for (int i = 0; i < count; i++) {
        char* end;
        unsigned long key = strtoul(argv[i + 1], &end, 10);
        if (*argv[i + 1] == '\0' || *end != '\0' || key > 0xffff) {
            fprintf(stderr, "wl_fake_key: not a key code: %s\n", argv[i + 1]);
            return 2;
        }
        keys[i] = (uint32_t)key;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_fake_key: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "wl_fake_key: the compositor offers no fake input (version 4)\n");
        wl_display_disconnect(display);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "QuorixW end-to-end tests", "presses a hot key");
    for (int i = 0; i < count; i++)
        org_kde_kwin_fake_input_keyboard_key(fake, keys[i], kPressed);
    for (int i = count - 1; i >= 0; i--)
        org_kde_kwin_fake_input_keyboard_key(fake, keys[i], kReleased);
    /* Every request is handled once the compositor has answered the round trip. */
    int rc = wl_display_roundtrip(display) == -1 ? 1 : 0;
    org_kde_kwin_fake_input_destroy(fake);
    wl_display_disconnect(display);
    return rc;
}
