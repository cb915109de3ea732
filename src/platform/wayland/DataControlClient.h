#pragma once
// A client of the compositor's data-control protocol on a connection and a thread of its own:
// it sees every selection of the seat whatever window has the focus, reads the text of each
// one through a pipe (bounded in time and size) and can make a text of its own the selection.
// It speaks ext_data_control_v1 where the compositor offers it, else zwlr_data_control_v1:
// the two are the same protocol under different names. No Qt here: the callback runs on the
// client's thread, and whoever receives it moves the text on to its own thread.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace quorix::wl {

// What one selection gave.
struct SelectionText {
    enum class Kind {
        Text,     // Utf8 holds the text (at most kReadBound bytes of it)
        NoText,   // no text type on offer
        Secret,   // marked secret by a password manager: the text was not read
        NoAnswer, // the owner did not deliver within kReadMs
    };
    Kind What = Kind::NoText;
    std::string Utf8;
    // How many own selections (SetSelection) had been made when this one came: a text
    // counted before the latest own selection was replaced by it.
    unsigned long long Generation = 0;
};

class DataControlClient {
public:
    using OnSelection = std::function<void(SelectionText)>;

    // Most bytes of a text read: four times what the clipboard watch looks at, so the
    // watch's 15,999 CP932 bytes are always there.
    static constexpr std::size_t kReadBound = 65536;
    // Longest wait for the owner of one selection.
    static constexpr int kReadMs = 2000;

    // Connects to `display` (null: the session's, WAYLAND_DISPLAY) and looks for a seat and
    // a data-control manager. Null when either is missing; `why` then says what was missing.
    static std::unique_ptr<DataControlClient> Connect(const char* display, std::string& why);
    ~DataControlClient();
    DataControlClient(const DataControlClient&) = delete;
    DataControlClient& operator=(const DataControlClient&) = delete;

    // "ext_data_control_v1" or "zwlr_data_control_v1".
    const char* ProtocolName() const;
    // Starts the client's thread; `onSelection` runs there for every new selection.
    void Start(OnSelection onSelection);
    // Makes `utf8` the seat's selection (offered as UTF-8 text); it stays until another
    // client sets one. Any thread. Gives the number of this own selection (1, 2, ...).
    unsigned long long SetSelection(std::string utf8);

    struct Impl;

private:
    explicit DataControlClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> FImpl;
};

} // namespace quorix::wl
