/* wl_offer TEXT [TYPE=VALUE...] [--no-text]: puts TEXT on the Wayland clipboard as a clipboard
 * manager does (wlr data-control, so no focus is needed), offered as UTF-8 text together with
 * the extra types given, each served with its VALUE (x-kde-passwordManagerHint=secret marks a
 * password manager's copy); with --no-text, offered as the extra types alone. Serves until
 * another copy replaces it. Exit status 1 when the compositor offers no data-control. */
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static struct wl_seat* seat;
static struct zwlr_data_control_manager_v1* manager;
static int cancelled;
static int argc_;
static char** argv_;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* iface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(iface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(iface, zwlr_data_control_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1);
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static int is_text(const char* type) {
    return strcmp(type, "text/plain;charset=utf-8") == 0 || strcmp(type, "text/plain") == 0 ||
           strcmp(type, "UTF8_STRING") == 0 || strcmp(type, "TEXT") == 0 ||
           strcmp(type, "STRING") == 0;
}

static void write_all(int fd, const char* s) {
    size_t left = strlen(s);
    while (left > 0) {
        ssize_t n = write(fd, s, left);
        if (n <= 0)
            break;
        s += n;
        left -= (size_t)n;
    }
}

static void send(void* data, struct zwlr_data_control_source_v1* source, const char* type,
                 int32_t fd) {
    (void)data;
    (void)source;
    if (is_text(type)) {
        write_all(fd, argv_[1]);
    } else {
        for (int i = 2; i < argc_; ++i) {
            const char* eq = strchr(argv_[i], '=');
            if (eq && (size_t)(eq - argv_[i]) == strlen(type) &&
                strncmp(argv_[i], type, strlen(type)) == 0)
                write_all(fd, eq + 1);
        }
    }
    close(fd);
}
static void cancel(void* data, struct zwlr_data_control_source_v1* source) {
    (void)data;
    (void)source;
    cancelled = 1;
}
static const struct zwlr_data_control_source_v1_listener source_listener = {send, cancel};

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: wl_offer TEXT [TYPE=VALUE...]\n");
        return 2;
    }
    argc_ = argc;
    argv_ = argv;
    struct wl_display* display = wl_display_connect(NULL);
    if (!display)
        return 1;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        fprintf(stderr, "wl_offer: no seat or no data-control\n");
        return 1;
    }
    struct zwlr_data_control_source_v1* source =
        zwlr_data_control_manager_v1_create_data_source(manager);
    zwlr_data_control_source_v1_add_listener(source, &source_listener, NULL);
    int text = 1;
    for (int i = 2; i < argc; ++i) {
        char type[256];
        if (strcmp(argv[i], "--no-text") == 0) {
            text = 0;
            continue;
        }
        const char* eq = strchr(argv[i], '=');
        size_t n = eq ? (size_t)(eq - argv[i]) : strlen(argv[i]);
        if (n >= sizeof type)
            n = sizeof type - 1;
        memcpy(type, argv[i], n);
        type[n] = 0;
        zwlr_data_control_source_v1_offer(source, type);
    }
    if (text) {
        zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
        zwlr_data_control_source_v1_offer(source, "text/plain");
        zwlr_data_control_source_v1_offer(source, "UTF8_STRING");
    }
    struct zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(manager, seat);
    zwlr_data_control_device_v1_set_selection(device, source);
    while (!cancelled && wl_display_dispatch(display) != -1) {
    }
    return 0;
}
