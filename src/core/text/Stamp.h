#pragma once
// Time stamps of records: local time as "yyyy/MM/dd H:mm:ss" (the Japanese short date, a
// blank and the long time), cut to 24 bytes. All stamps come from one clock that tests fix.
#include "core/text/Bytes.h"

#include <ctime>
#include <memory>

namespace quorix {

Bytes FormatStamp(const std::tm& local);

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm Now() const = 0;
};

class SystemClock : public Clock {
public:
    std::tm Now() const override;
};

// A clock that always tells the time it was given.
class FixedClock : public Clock {
public:
    explicit FixedClock(const std::tm& t) : FTime(t) {}
    std::tm Now() const override { return FTime; }
    void Set(const std::tm& t) { FTime = t; }

private:
    std::tm FTime;
};

// The clock the program uses; SystemClock unless a test installed another.
const Clock& CurrentClock();
void SetCurrentClock(std::shared_ptr<const Clock> clock);

inline Bytes NowStamp() {
    return FormatStamp(CurrentClock().Now());
}

} // namespace quorix
