/* wl_token: asks the Wayland compositor for an xdg-activation token, as a launcher does
 * before starting a program, and prints it. The end-to-end cases hand it to a second start
 * in XDG_ACTIVATION_TOKEN. Exit status 1 when the compositor offers no xdg-activation. */
#include "xdg-activation-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct xdg_activation_v1* activation;
static char* token;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* iface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(iface, xdg_activation_v1_interface.name) == 0)
        activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void done(void* data, struct xdg_activation_token_v1* t, const char* value) {
    (void)data;
    (void)t;
    token = strdup(value);
}

static const struct xdg_activation_token_v1_listener token_listener = {done};

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wl_token: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!activation) {
        fprintf(stderr, "wl_token: the compositor offers no xdg-activation\n");
        return 1;
    }
    struct xdg_activation_token_v1* t = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(t, &token_listener, NULL);
    xdg_activation_token_v1_commit(t);
    while (!token && wl_display_dispatch(display) != -1) {
    }
    if (!token)
        return 1;
    printf("%s\n", token);
    /* The token stays valid after the request object goes. */
    xdg_activation_token_v1_destroy(t);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
