#include "platform/wayland/DataControlClient.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorix::wl {
namespace {

using Clock = std::chrono::steady_clock;

// The four interfaces of one naming of the protocol. Requests and events have the same
// numbers and arguments in both, so one client speaks either through these tables.
struct Protocol {
    const char* Name;
    const char* ManagerName;
    const wl_interface* Manager;
    const wl_interface* Device;
    const wl_interface* Source;
    const wl_interface* Offer;
};

const Protocol kExt{"ext_data_control_v1",
                    "ext_data_control_manager_v1",
                    &ext_data_control_manager_v1_interface,
                    &ext_data_control_device_v1_interface,
                    &ext_data_control_source_v1_interface,
                    &ext_data_control_offer_v1_interface};
const Protocol kWlr{"zwlr_data_control_v1",
                    "zwlr_data_control_manager_v1",
                    &zwlr_data_control_manager_v1_interface,
                    &zwlr_data_control_device_v1_interface,
                    &zwlr_data_control_source_v1_interface,
                    &zwlr_data_control_offer_v1_interface};

// Request numbers, the same in both namings.
enum : uint32_t {
    kManagerCreateSource = 0,
    kManagerGetDevice = 1,
    kManagerDestroy = 2,
    kDeviceSetSelection = 0,
    kDeviceDestroy = 1,
    kSourceOffer = 0,
    kSourceDestroy = 1,
    kOfferReceive = 0,
    kOfferDestroy = 1,
};

struct DeviceListener {
    void (*DataOffer)(void*, wl_proxy*, wl_proxy*);
    void (*Selection)(void*, wl_proxy*, wl_proxy*);
    void (*Finished)(void*, wl_proxy*);
    void (*PrimarySelection)(void*, wl_proxy*, wl_proxy*);
};
struct SourceListener {
    void (*Send)(void*, wl_proxy*, const char*, int32_t);
    void (*Cancelled)(void*, wl_proxy*);
};
struct OfferListener {
    void (*Offer)(void*, wl_proxy*, const char*);
};

constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};
constexpr const char* kHintType = "x-kde-passwordManagerHint";

struct Offer {
    wl_proxy* Proxy = nullptr;
    std::vector<std::string> Types;
    unsigned long long Generation = 0; // own selections made before it became the selection
    bool Has(const char* type) const {
        for (const std::string& t : Types)
            if (t == type)
                return true;
        return false;
    }
};

void DestroyProxy(wl_proxy* proxy, uint32_t destructor) {
    wl_proxy_marshal_flags(proxy, destructor, nullptr, wl_proxy_get_version(proxy),
                           WL_MARSHAL_FLAG_DESTROY);
}

// A type's name as clients give them (a MIME type, an X11 target): printable ASCII without
// spaces. Anything else is not a name any client offered: KWin 5.27 was seen to announce, for
// the copy that replaced a source of ours, one "type" of stray bytes and no other.
bool IsTypeName(const std::string& type) {
    if (type.empty() || type.size() > 255)
        return false;
    for (const char c : type)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

// How often in a row a damaged offer makes the client ask the compositor again.
constexpr int kMostAsksAgain = 2;

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

struct DataControlClient::Impl {
    const Protocol* Proto = nullptr;
    wl_display* Display = nullptr;
    wl_registry* Registry = nullptr;
    wl_proxy* Manager = nullptr;
    wl_proxy* Seat = nullptr;
    wl_proxy* Device = nullptr;
    uint32_t ExtName = 0, WlrName = 0, SeatName = 0;
    int WakeFd = -1;
    std::thread Thread;
    OnSelection Deliver;

    // Between threads.
    std::mutex Lock;
    std::optional<std::pair<unsigned long long, std::string>> NewSelection;
    unsigned long long SetCount = 0; // own selections asked for
    bool Stop = false;

    // The client's thread only.
    std::vector<Offer*> Announced; // offers announced, not yet made the selection
    std::deque<Offer*> Waiting;    // selections still to be read, oldest first
    wl_proxy* Source = nullptr;    // our own selection, while it is the seat's
    std::string SourceText;
    bool Finished = false;
    unsigned long long Generation = 0; // own selections made so far
    int AskedAgain = 0;                // damaged offers in a row answered by asking again
    bool Trace = false;                // QUORIX_TRACE_PICK: what is asked again is told

    // The reading under way: of the hint (then the text may follow) or of the text.
    struct Reading {
        Offer* From = nullptr;
        bool OfHint = false;
        int Fd = -1;
        std::string Got;
        std::size_t Bound = 0;
        Clock::time_point Deadline;
    } Read;

    ~Impl() {
        for (Offer* o : Announced)
            DropOffer(o);
        for (Offer* o : Waiting)
            DropOffer(o);
        if (Read.From)
            DropOffer(Read.From);
        CloseFd(Read.Fd);
        if (Source)
            DestroyProxy(Source, kSourceDestroy);
        if (Device)
            DestroyProxy(Device, kDeviceDestroy);
        if (Manager)
            DestroyProxy(Manager, kManagerDestroy);
        if (Seat)
            wl_proxy_destroy(Seat);
        if (Registry)
            wl_registry_destroy(Registry);
        if (Display)
            wl_display_disconnect(Display);
        CloseFd(WakeFd);
    }

    static void DropOffer(Offer* o) {
        if (o->Proxy)
            DestroyProxy(o->Proxy, kOfferDestroy);
        delete o;
    }

    // --- registry
    static void Global(void* data, wl_registry*, uint32_t name, const char* iface, uint32_t) {
        auto* self = static_cast<Impl*>(data);
        if (std::strcmp(iface, kExt.ManagerName) == 0)
            self->ExtName = name;
        else if (std::strcmp(iface, kWlr.ManagerName) == 0)
            self->WlrName = name;
        else if (std::strcmp(iface, "wl_seat") == 0 && self->SeatName == 0)
            self->SeatName = name;
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}

    // --- device
    static void OnDataOffer(void* data, wl_proxy*, wl_proxy* proxy) {
        auto* self = static_cast<Impl*>(data);
        auto* o = new Offer;
        o->Proxy = proxy;
        static const OfferListener listener{&Impl::OnOfferType};
        wl_proxy_add_listener(
            proxy, reinterpret_cast<void (**)(void)>(const_cast<OfferListener*>(&listener)), o);
        self->Announced.push_back(o);
    }
    static void OnOfferType(void* data, wl_proxy*, const char* type) {
        static_cast<Offer*>(data)->Types.emplace_back(type);
    }
    static void OnSelectionEvent(void* data, wl_proxy*, wl_proxy* proxy) {
        auto* self = static_cast<Impl*>(data);
        Offer* chosen = nullptr;
        for (Offer* o : self->Announced) {
            if (proxy && o->Proxy == proxy)
                chosen = o;
            else
                DropOffer(o);
        }
        self->Announced.clear();
        if (chosen) {
            chosen->Generation = self->Generation;
            self->Waiting.push_back(chosen);
        }
    }
    static void OnPrimarySelection(void* data, wl_proxy*, wl_proxy* proxy) {
        // Only the clipboard is watched; an offer announced for the primary selection goes.
        auto* self = static_cast<Impl*>(data);
        for (auto it = self->Announced.begin(); it != self->Announced.end(); ++it) {
            if (proxy && (*it)->Proxy == proxy) {
                DropOffer(*it);
                self->Announced.erase(it);
                break;
            }
        }
    }
    static void OnFinished(void* data, wl_proxy*) { static_cast<Impl*>(data)->Finished = true; }

    // --- our own source
    static void OnSend(void* data, wl_proxy*, const char*, int32_t fd) {
        auto* self = static_cast<Impl*>(data);
        // The reader may be this very thread (our own selection comes back as an offer): the
        // write never blocks, and stops after a short bound.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const std::string& text = self->SourceText;
        std::size_t done = 0;
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        while (done < text.size() && Clock::now() < until) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 50);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break; // the reader went away
            }
        }
        ::close(fd);
    }
    static void OnCancelled(void* data, wl_proxy* proxy) {
        auto* self = static_cast<Impl*>(data);
        DestroyProxy(proxy, kSourceDestroy);
        if (self->Source == proxy)
            self->Source = nullptr;
    }

    void OfferText(const std::string& text) {
        if (Source)
            DestroyProxy(Source, kSourceDestroy);
        SourceText = text;
        Source = wl_proxy_marshal_flags(Manager, kManagerCreateSource, Proto->Source,
                                        wl_proxy_get_version(Manager), 0, nullptr);
        static const SourceListener listener{&Impl::OnSend, &Impl::OnCancelled};
        wl_proxy_add_listener(
            Source, reinterpret_cast<void (**)(void)>(const_cast<SourceListener*>(&listener)),
            this);
        for (const char* type : kTextTypes)
            wl_proxy_marshal_flags(Source, kSourceOffer, nullptr, wl_proxy_get_version(Source), 0,
                                   type);
        wl_proxy_marshal_flags(Device, kDeviceSetSelection, nullptr, wl_proxy_get_version(Device),
                               0, Source);
    }

    // --- reading
    bool BeginRead(Offer* from, const char* type, bool ofHint) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        wl_proxy_marshal_flags(from->Proxy, kOfferReceive, nullptr,
                               wl_proxy_get_version(from->Proxy), 0, type, fds[1]);
        ::close(fds[1]); // the request holds its own copy
        wl_display_flush(Display);
        Read.From = from;
        Read.OfHint = ofHint;
        Read.Fd = fds[0];
        Read.Got.clear();
        Read.Bound = ofHint ? 64 : kReadBound;
        Read.Deadline = Clock::now() + std::chrono::milliseconds(kReadMs);
        return true;
    }

    void Finish(SelectionText result) {
        AskedAgain = 0; // the next damaged offer may be asked about again
        const unsigned long long generation = Read.From->Generation;
        CloseFd(Read.Fd);
        DropOffer(Read.From);
        Read.From = nullptr;
        Read.Got.clear();
        result.Generation = generation;
        if (Deliver)
            Deliver(std::move(result));
    }

    // Starts on the oldest waiting selection when nothing is being read.
    void NextRead() {
        while (!Read.From && !Waiting.empty()) {
            Offer* o = Waiting.front();
            Waiting.pop_front();
            if (o->Has(kHintType)) {
                if (BeginRead(o, kHintType, true))
                    return;
            } else if (const char* type = TextType(*o)) {
                if (BeginRead(o, type, false))
                    return;
            } else if (Damaged(*o) && AskedAgain < kMostAsksAgain) {
                // Its text may well be there: a new device is sent the seat's selection again.
                ++AskedAgain;
                if (Trace)
                    std::fprintf(stderr,
                                 "QuorixW clipboard asks again: an offer of %zu types, "
                                 "not all of them names of types\n",
                                 o->Types.size());
                DropOffer(o);
                RenewDevice();
                continue;
            }
            Read.From = o;
            Finish(SelectionText{});
        }
    }

    static bool Damaged(const struct Offer& o) {
        return std::any_of(o.Types.begin(), o.Types.end(),
                           [](const std::string& t) { return !IsTypeName(t); });
    }

    // Replaces the data device by a new one: the compositor sends a new device the seat's
    // selection at once. Offers announced to the old one go with it; our own selection stays
    // the seat's.
    void RenewDevice() {
        for (Offer* o : Announced)
            DropOffer(o);
        Announced.clear();
        DestroyProxy(Device, kDeviceDestroy);
        MakeDevice();
    }

    void MakeDevice() {
        Device = wl_proxy_marshal_flags(Manager, kManagerGetDevice, Proto->Device,
                                        wl_proxy_get_version(Manager), 0, nullptr, Seat);
        static const DeviceListener device{&Impl::OnDataOffer, &Impl::OnSelectionEvent,
                                           &Impl::OnFinished, &Impl::OnPrimarySelection};
        wl_proxy_add_listener(
            Device, reinterpret_cast<void (**)(void)>(const_cast<DeviceListener*>(&device)), this);
    }

    static const char* TextType(const struct Offer& o) {
        for (const char* type : kTextTypes)
            if (o.Has(type))
                return type;
        return nullptr;
    }

    // Reads what is there; at the end of the data or the bound the step ends.
    void ReadSome() {
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(Read.Fd, buf, sizeof buf);
            if (n > 0) {
                const std::size_t room = Read.Bound - Read.Got.size();
                Read.Got.append(buf, std::min(room, static_cast<std::size_t>(n)));
                if (Read.Got.size() >= Read.Bound)
                    return EndStep(true);
                continue;
            }
            if (n == 0)
                return EndStep(true);
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return;
            return EndStep(true);
        }
    }

    void EndStep(bool answered) {
        if (!answered) {
            Finish(SelectionText{SelectionText::Kind::NoAnswer, {}});
            return;
        }
        if (!Read.OfHint) {
            Finish(SelectionText{SelectionText::Kind::Text, std::move(Read.Got)});
            return;
        }
        std::string hint = Read.Got;
        while (!hint.empty() && std::isspace(static_cast<unsigned char>(hint.back())))
            hint.pop_back();
        while (!hint.empty() && std::isspace(static_cast<unsigned char>(hint.front())))
            hint.erase(hint.begin());
        if (hint == "secret") {
            Finish(SelectionText{SelectionText::Kind::Secret, {}});
            return;
        }
        CloseFd(Read.Fd);
        Offer* o = Read.From;
        const char* type = TextType(*o);
        if (!type || !BeginRead(o, type, false)) {
            Read.From = o;
            Finish(SelectionText{});
        }
    }

    void Run() {
        // A reader that closes its end early must not end the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int displayFd = wl_display_get_fd(Display);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Stop)
                    break;
                if (NewSelection) {
                    OfferText(NewSelection->second);
                    Generation = NewSelection->first;
                    NewSelection.reset();
                }
            }
            NextRead();
            while (wl_display_prepare_read(Display) != 0)
                wl_display_dispatch_pending(Display);
            wl_display_flush(Display);
            pollfd fds[3] = {{displayFd, POLLIN, 0}, {WakeFd, POLLIN, 0}, {Read.Fd, POLLIN, 0}};
            int wait = -1;
            if (Read.From) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      Read.Deadline - Clock::now())
                                      .count();
                wait = static_cast<int>(std::max<long long>(0, left));
            }
            const int ready = ::poll(fds, Read.Fd >= 0 ? 3 : 2, wait);
            if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
                if (wl_display_read_events(Display) != 0)
                    break; // the compositor went away
            } else {
                wl_display_cancel_read(Display);
            }
            if (wl_display_dispatch_pending(Display) < 0)
                break;
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                uint64_t n;
                [[maybe_unused]] const ssize_t r = ::read(WakeFd, &n, sizeof n);
            }
            if (Read.Fd >= 0 && ready > 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadSome();
            if (Read.From && Clock::now() >= Read.Deadline)
                EndStep(false);
            if (Finished)
                break;
            timespec none{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &none); // a SIGPIPE of a write above
        }
    }
};

DataControlClient::DataControlClient(std::unique_ptr<Impl> impl) : FImpl(std::move(impl)) {}

std::unique_ptr<DataControlClient> DataControlClient::Connect(const char* display,
                                                              std::string& why) {
    auto impl = std::make_unique<Impl>();
    impl->Display = wl_display_connect(display);
    if (!impl->Display) {
        why = "no connection to the compositor";
        return nullptr;
    }
    impl->Registry = wl_display_get_registry(impl->Display);
    static const wl_registry_listener listener{&Impl::Global, &Impl::GlobalRemove};
    wl_registry_add_listener(impl->Registry, &listener, impl.get());
    if (wl_display_roundtrip(impl->Display) < 0) {
        why = "the compositor did not answer";
        return nullptr;
    }
    uint32_t name = 0;
    if (impl->ExtName) {
        impl->Proto = &kExt;
        name = impl->ExtName;
    } else if (impl->WlrName) {
        impl->Proto = &kWlr;
        name = impl->WlrName;
    }
    if (!impl->Proto) {
        why = "no data-control protocol";
        return nullptr;
    }
    if (!impl->SeatName) {
        why = "no seat";
        return nullptr;
    }
    impl->Manager =
        static_cast<wl_proxy*>(wl_registry_bind(impl->Registry, name, impl->Proto->Manager, 1));
    impl->Seat = static_cast<wl_proxy*>(
        wl_registry_bind(impl->Registry, impl->SeatName, &wl_seat_interface, 1));
    impl->MakeDevice();
    impl->Trace = std::getenv("QUORIX_TRACE_PICK") != nullptr;
    impl->WakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->WakeFd < 0) {
        why = "no event descriptor";
        return nullptr;
    }
    return std::unique_ptr<DataControlClient>(new DataControlClient(std::move(impl)));
}

DataControlClient::~DataControlClient() {
    if (FImpl->Thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(FImpl->Lock);
            FImpl->Stop = true;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t r = ::write(FImpl->WakeFd, &one, sizeof one);
        FImpl->Thread.join();
    }
}

const char* DataControlClient::ProtocolName() const {
    return FImpl->Proto->Name;
}

void DataControlClient::Start(OnSelection onSelection) {
    FImpl->Deliver = std::move(onSelection);
    FImpl->Thread = std::thread([impl = FImpl.get()] { impl->Run(); });
}

unsigned long long DataControlClient::SetSelection(std::string utf8) {
    unsigned long long number;
    {
        std::lock_guard<std::mutex> guard(FImpl->Lock);
        number = ++FImpl->SetCount;
        FImpl->NewSelection.emplace(number, std::move(utf8));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t r = ::write(FImpl->WakeFd, &one, sizeof one);
    return number;
}

} // namespace quorix::wl
