#pragma once
// A small Wayland compositor for the tests: a seat and a data-control manager (either naming)
// and nothing else. It offers selections of its own, records which types a client asks for,
// and takes the selection a client sets, reading it as a pasting program would. It runs on
// the thread that calls Pump.
#include <wayland-server-core.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorix::test {

class TestCompositor {
public:
    // `manager`: the manager interface to announce, with the device, source and offer
    // interfaces of the same naming.
    TestCompositor(const wl_interface* manager, const wl_interface* device,
                   const wl_interface* source, const wl_interface* offer);
    ~TestCompositor();
    TestCompositor(const TestCompositor&) = delete;
    TestCompositor& operator=(const TestCompositor&) = delete;

    const std::string& SocketName() const { return FSocket; }

    // Runs the compositor for up to `ms`, or until `done` gives true.
    bool PumpUntil(const std::function<bool()>& done, int ms = 3000);
    void Pump(int ms) {
        PumpUntil([] { return false; }, ms);
    }
    bool HasDevice() const { return !FDevices.empty(); }

    // Makes a selection of its own with these types and contents; a type mapped to nullptr
    // is offered but never written (its reader waits until it gives up).
    struct Data {
        std::vector<std::string> Types;
        std::map<std::string, std::string> Contents;
        bool Silent = false; // holds every reader's pipe open without writing
    };
    void OfferSelection(Data data);
    // The types clients asked for, in order, from every offer so far.
    const std::vector<std::string>& Received() const { return FReceived; }

    // The selection a client set: its types, and its text read as `type`.
    bool ClientSelected() const { return FClientSource != nullptr; }
    std::vector<std::string> ClientTypes() const;
    std::string PasteClient(const std::string& type);

    struct Impl;

private:
    std::string FSocket;
    wl_display* FDisplay = nullptr;
    const wl_interface* FManager;
    const wl_interface* FDevice;
    const wl_interface* FSource;
    const wl_interface* FOffer;
    std::vector<wl_resource*> FDevices;
    std::map<wl_resource*, std::vector<std::string>> FSourceTypes;
    wl_resource* FClientSource = nullptr;
    Data FOwn;
    bool FOwnSelected = false;
    std::vector<std::string> FReceived;
    std::vector<int> FHeld; // pipes held open by a silent selection
    // What each offer stands for: a selection of the compositor's own (kept, as a source
    // that still answers) or a client's source (null once that has gone).
    struct OfferOf {
        std::shared_ptr<Data> Own;
        wl_resource* Source = nullptr;
    };
    std::map<wl_resource*, OfferOf> FOffers;
    friend struct Impl;

    void SendSelection(wl_resource* device);
};

} // namespace quorix::test
