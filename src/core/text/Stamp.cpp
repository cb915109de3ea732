#include "core/text/Stamp.h"

#include <cstdio>

namespace quorix {

Bytes FormatStamp(const std::tm& t) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", t.tm_year + 1900,
                                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    Bytes out(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return Bytes(CutToCapacity(out, 24));
}

std::tm SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

namespace {
std::shared_ptr<const Clock>& ClockSlot() {
    static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}
} // namespace

const Clock& CurrentClock() {
    return *ClockSlot();
}

void SetCurrentClock(std::shared_ptr<const Clock> clock) {
    ClockSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

} // namespace quorix
