#pragma once
// With QUORIX_TRACE_STARTUP set, a window's first paint is told on standard error, for
// start-up measurements: "NAME shown MS cpu THREAD PROCESS", the wall-clock time in ms since
// the epoch, then the processor time (ms) the window's thread and the whole process have
// used. The program and the bare window of the benchmarks print the same line.
#include <QEvent>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

class FirstPaintTrace : public QObject {
public:
    explicit FirstPaintTrace(const char* name) : FName(name) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
            std::fprintf(stderr, "%s shown %lld cpu %lld %lld\n", FName, static_cast<long long>(ms),
                         CpuMs(RUSAGE_THREAD), CpuMs(RUSAGE_SELF));
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    static long long CpuMs(int who) {
        rusage u{};
        if (::getrusage(who, &u) != 0)
            return -1;
        const auto ms = [](const timeval& t) {
            return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000;
        };
        return ms(u.ru_utime) + ms(u.ru_stime);
    }

    const char* FName;
};
