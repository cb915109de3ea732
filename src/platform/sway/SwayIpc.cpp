#include "platform/sway/SwayIpc.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorix {
namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr std::size_t kMagicSize = 6;
constexpr std::uint32_t kRunCommand = 0;
constexpr std::uint32_t kGetTree = 4;

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point end) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, MsLeft(end));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

bool SendAll(int fd, const char* data, std::size_t size, Clock::time_point end) {
    while (size > 0) {
        if (!WaitFor(fd, POLLOUT, end))
            return false;
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, char* data, std::size_t size, Clock::time_point end) {
    while (size > 0) {
        if (!WaitFor(fd, POLLIN, end))
            return false;
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

struct Fd {
    int Value;
    ~Fd() {
        if (Value >= 0)
            ::close(Value);
    }
};

} // namespace

std::string SwaySocketPath() {
    const char* sock = std::getenv("SWAYSOCK");
    return sock ? sock : "";
}

namespace {

// One request of `type` and its answer.
bool SwayRequest(std::uint32_t type, const std::string& payload, std::string& reply,
                 int timeoutMs) {
    reply.clear();
    const std::string path = SwaySocketPath();
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path) {
        reply = "no sway socket";
        return false;
    }
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Fd fd{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (fd.Value < 0) {
        reply = std::strerror(errno);
        return false;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd.Value, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
        errno != EINPROGRESS) {
        reply = std::strerror(errno);
        return false;
    }
    std::string message(kMagic, kMagicSize);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    message += payload;
    char header[kMagicSize + 8];
    if (!SendAll(fd.Value, message.data(), message.size(), end) ||
        !ReadAll(fd.Value, header, sizeof header, end) ||
        std::memcmp(header, kMagic, kMagicSize) != 0) {
        reply = "no answer from sway";
        return false;
    }
    std::uint32_t size = 0;
    std::memcpy(&size, header + kMagicSize, 4);
    if (size > (1u << 20)) {
        reply = "an answer too long";
        return false;
    }
    reply.resize(size);
    if (!ReadAll(fd.Value, reply.data(), size, end)) {
        reply = "no answer from sway";
        return false;
    }
    return true;
}

} // namespace

bool GetSwayTree(std::string& tree, int timeoutMs) {
    return SwayRequest(kGetTree, {}, tree, timeoutMs);
}

bool RunSwayCommand(const std::string& command, std::string& reply, int timeoutMs) {
    if (!SwayRequest(kRunCommand, command, reply, timeoutMs))
        return false;
    // [{"success": true}] for one command; a criterion that matches nothing is no success.
    return reply.find("\"success\": true") != std::string::npos ||
           reply.find("\"success\":true") != std::string::npos;
}

} // namespace quorix
