#include "TestCompositor.h"

#include <wayland-server-protocol.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

namespace quorix::test {

// Request numbers of the data-control interfaces (the same in both namings).
namespace {
enum : uint32_t {
    kManagerCreateSource = 0,
    kManagerGetDevice = 1,
    kDeviceSetSelection = 0,
    kSourceOffer = 0,
    kOfferReceive = 0,
    kEventDataOffer = 0,
    kEventSelection = 1,
    kEventOfferType = 0,
    kEventSend = 0,
    kEventCancelled = 1,
};

// Every request named "destroy" is a destructor in these interfaces.
bool IsDestroy(const wl_message* message) {
    return std::string(message->name) == "destroy" || std::string(message->name) == "release";
}

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}
} // namespace

struct TestCompositor::Impl {
    // The seat is only there to be named; it has no devices and takes no requests.
    static int Seat(const void*, void*, uint32_t, const wl_message*, wl_argument*) { return 0; }
    static void BindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
        wl_resource* r = wl_resource_create(client, &wl_seat_interface, int(version), id);
        wl_resource_set_dispatcher(r, &Impl::Seat, nullptr, nullptr, nullptr);
    }
    static void BindManager(wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* self = static_cast<TestCompositor*>(data);
        wl_resource* r = wl_resource_create(client, self->FManager, int(version), id);
        wl_resource_set_dispatcher(r, &Impl::Manager, nullptr, self, nullptr);
    }
    static int Manager(const void*, void* target, uint32_t opcode, const wl_message* m,
                       wl_argument* args) {
        auto* r = static_cast<wl_resource*>(target);
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        if (IsDestroy(m)) {
            wl_resource_destroy(r);
            return 0;
        }
        wl_client* client = wl_resource_get_client(r);
        const int version = wl_resource_get_version(r);
        if (opcode == kManagerCreateSource) {
            wl_resource* s = wl_resource_create(client, self->FSource, version, args[0].n);
            wl_resource_set_dispatcher(s, &Impl::Source, nullptr, self, &Impl::SourceGone);
            self->FSourceTypes[s];
        } else if (opcode == kManagerGetDevice) {
            wl_resource* d = wl_resource_create(client, self->FDevice, version, args[0].n);
            wl_resource_set_dispatcher(d, &Impl::Device, nullptr, self, &Impl::DeviceGone);
            self->FDevices.push_back(d);
            self->SendSelection(d);
        }
        return 0;
    }
    static int Source(const void*, void* target, uint32_t opcode, const wl_message* m,
                      wl_argument* args) {
        auto* r = static_cast<wl_resource*>(target);
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        if (IsDestroy(m))
            wl_resource_destroy(r);
        else if (opcode == kSourceOffer)
            self->FSourceTypes[r].emplace_back(args[0].s);
        return 0;
    }
    static void SourceGone(wl_resource* r) {
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        self->FSourceTypes.erase(r);
        for (auto& [offer, of] : self->FOffers)
            if (of.Source == r)
                of.Source = nullptr;
        if (self->FClientSource == r)
            self->FClientSource = nullptr;
    }
    static int Device(const void*, void* target, uint32_t opcode, const wl_message* m,
                      wl_argument* args) {
        auto* r = static_cast<wl_resource*>(target);
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        if (IsDestroy(m)) {
            wl_resource_destroy(r);
            return 0;
        }
        if (opcode == kDeviceSetSelection) {
            auto* source = reinterpret_cast<wl_resource*>(args[0].o);
            if (self->FClientSource && self->FClientSource != source)
                wl_resource_post_event(self->FClientSource, kEventCancelled);
            self->FClientSource = source;
            self->FOwnSelected = false;
            for (wl_resource* d : self->FDevices)
                self->SendSelection(d);
        }
        return 0;
    }
    static void DeviceGone(wl_resource* r) {
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        self->FDevices.erase(std::remove(self->FDevices.begin(), self->FDevices.end(), r),
                             self->FDevices.end());
    }
    static int Offer(const void*, void* target, uint32_t opcode, const wl_message* m,
                     wl_argument* args) {
        auto* r = static_cast<wl_resource*>(target);
        auto* self = static_cast<TestCompositor*>(wl_resource_get_user_data(r));
        if (IsDestroy(m)) {
            wl_resource_destroy(r);
            return 0;
        }
        if (opcode != kOfferReceive)
            return 0;
        const std::string type = args[0].s;
        const int fd = args[1].h;
        self->FReceived.push_back(type);
        const OfferOf& of = self->FOffers[r];
        if (of.Own) {
            if (of.Own->Silent) {
                self->FHeld.push_back(fd);
                return 0;
            }
            const auto it = of.Own->Contents.find(type);
            if (it != of.Own->Contents.end())
                WriteAll(fd, it->second);
        } else if (of.Source) {
            wl_resource_post_event(of.Source, kEventSend, type.c_str(), fd);
        }
        ::close(fd);
        return 0;
    }
    static void OfferGone(wl_resource* r) {
        static_cast<TestCompositor*>(wl_resource_get_user_data(r))->FOffers.erase(r);
    }
};

TestCompositor::TestCompositor(const wl_interface* manager, const wl_interface* device,
                               const wl_interface* source, const wl_interface* offer)
    : FManager(manager), FDevice(device), FSource(source), FOffer(offer) {
    // A reader that stops early must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    FDisplay = wl_display_create();
    const char* name = wl_display_add_socket_auto(FDisplay);
    if (!name)
        throw std::runtime_error("no Wayland socket (XDG_RUNTIME_DIR?)");
    FSocket = name;
    wl_global_create(FDisplay, &wl_seat_interface, 1, this, &Impl::BindSeat);
    wl_global_create(FDisplay, FManager, 1, this, &Impl::BindManager);
}

TestCompositor::~TestCompositor() {
    for (int fd : FHeld)
        ::close(fd);
    wl_display_destroy_clients(FDisplay);
    wl_display_destroy(FDisplay);
}

bool TestCompositor::PumpUntil(const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    wl_event_loop* loop = wl_display_get_event_loop(FDisplay);
    for (;;) {
        wl_display_flush_clients(FDisplay);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        wl_event_loop_dispatch(loop, 5);
    }
}

void TestCompositor::SendSelection(wl_resource* device) {
    std::vector<std::string> types;
    if (FOwnSelected)
        types = FOwn.Types;
    else if (FClientSource)
        types = FSourceTypes[FClientSource];
    else {
        wl_resource_post_event(device, kEventSelection, nullptr);
        return;
    }
    wl_resource* o = wl_resource_create(wl_resource_get_client(device), FOffer,
                                        wl_resource_get_version(device), 0);
    wl_resource_set_dispatcher(o, &Impl::Offer, nullptr, this, &Impl::OfferGone);
    OfferOf& of = FOffers[o];
    if (FOwnSelected)
        of.Own = std::make_shared<Data>(FOwn);
    else
        of.Source = FClientSource;
    wl_resource_post_event(device, kEventDataOffer, o);
    for (const std::string& t : types)
        wl_resource_post_event(o, kEventOfferType, t.c_str());
    wl_resource_post_event(device, kEventSelection, o);
}

void TestCompositor::OfferSelection(Data data) {
    if (FClientSource) {
        wl_resource_post_event(FClientSource, kEventCancelled);
        FClientSource = nullptr;
    }
    FOwn = std::move(data);
    FOwnSelected = true;
    for (wl_resource* d : FDevices)
        SendSelection(d);
}

std::vector<std::string> TestCompositor::ClientTypes() const {
    const auto it = FSourceTypes.find(FClientSource);
    return it == FSourceTypes.end() ? std::vector<std::string>{} : it->second;
}

std::string TestCompositor::PasteClient(const std::string& type) {
    if (!FClientSource)
        return {};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    wl_resource_post_event(FClientSource, kEventSend, type.c_str(), fds[1]);
    ::close(fds[1]);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string got;
    bool end = false;
    PumpUntil([&] {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) {
                got.append(buf, std::size_t(n));
                continue;
            }
            end = n == 0;
            return end;
        }
    });
    ::close(fds[0]);
    return got;
}

} // namespace quorix::test
