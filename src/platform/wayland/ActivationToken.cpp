#include "platform/wayland/ActivationToken.h"

#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <chrono>
#include <cstring>

namespace quorix {
namespace {

struct Request {
    xdg_activation_v1* Activation = nullptr;
    std::string Token;
    bool Done = false;
    bool Synced = false;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* iface, uint32_t) {
    auto* r = static_cast<Request*>(data);
    if (std::strcmp(iface, xdg_activation_v1_interface.name) == 0 && !r->Activation)
        r->Activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

void Synced(void* data, wl_callback*, uint32_t) {
    static_cast<Request*>(data)->Synced = true;
}
const wl_callback_listener kSync = {Synced};

void TokenDone(void* data, xdg_activation_token_v1*, const char* token) {
    auto* r = static_cast<Request*>(data);
    r->Token = token ? token : "";
    r->Done = true;
}
const xdg_activation_token_v1_listener kToken = {TokenDone};

// Dispatches events until `flag` is set or the deadline passes; false on an error or time-out.
bool DispatchUntil(wl_display* d, const bool& flag, std::chrono::steady_clock::time_point end) {
    while (!flag) {
        if (wl_display_dispatch_pending(d) < 0)
            return false;
        if (flag)
            break;
        while (wl_display_prepare_read(d) != 0)
            if (wl_display_dispatch_pending(d) < 0)
                return false;
        wl_display_flush(d);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p{wl_display_get_fd(d), POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) {
            wl_display_cancel_read(d);
            return false;
        }
        if (wl_display_read_events(d) < 0)
            return false;
    }
    return true;
}

} // namespace

std::string RequestActivationToken(int timeoutMs) {
    wl_display* d = wl_display_connect(nullptr);
    if (!d)
        return {};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Request r;
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistry, &r);
    wl_callback* sync = wl_display_sync(d);
    wl_callback_add_listener(sync, &kSync, &r);
    xdg_activation_token_v1* token = nullptr;
    if (DispatchUntil(d, r.Synced, end) && r.Activation) {
        token = xdg_activation_v1_get_activation_token(r.Activation);
        xdg_activation_token_v1_add_listener(token, &kToken, &r);
        xdg_activation_token_v1_commit(token);
        DispatchUntil(d, r.Done, end);
    }
    if (token)
        xdg_activation_token_v1_destroy(token);
    if (r.Activation)
        xdg_activation_v1_destroy(r.Activation);
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_flush(d);
    wl_display_disconnect(d);
    return r.Done ? r.Token : std::string();
}

} // namespace quorix
