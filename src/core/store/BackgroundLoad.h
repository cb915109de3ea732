#pragma once
// A data file read on a thread of its own while the program starts. Reading 65,534 records
// means mapping and zeroing 43 MB and copying the file into it; the window's own start-up
// (the window system, fonts, controls) needs none of that, so the two run side by side and
// the records are ready about when the window is. The handle order is sorted there too, when
// the records are not asked for first.
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace quorix {

class BackgroundLoad {
public:
    // Starts reading `path` (as LoadDataFile would). When no thread can be started, Started()
    // is false and the caller loads the file itself.
    explicit BackgroundLoad(std::string path);
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;
    // Waits for the thread: the records are dropped when nobody took them.
    ~BackgroundLoad();

    bool Started() const { return FThread.joinable() || FTaken; }
    const std::string& Path() const { return FPath; }

    // Waits at most `wait` for the records to be read; true once they are. `done` and `total`
    // then or meanwhile say how far the reading got, as LoadProgress counts.
    bool WaitFor(std::chrono::milliseconds wait, std::int64_t& done, std::int64_t& total);

    // Waits for the reading to end and moves the records into `store` (one reset for its
    // observer, as one load gives), with the result LoadDataFile would have given. Once only:
    // a later call changes nothing and says so as a read error.
    LoadResult TakeInto(TIdStore& store);

private:
    void Run();

    std::string FPath;
    TIdStore FStore;
    LoadResult FResult;
    std::atomic<std::int64_t> FDone{0};
    std::atomic<std::int64_t> FTotal{0};
    std::atomic<bool> FWanted{false}; // the records were asked for: no more work here
    std::mutex FMutex;
    std::condition_variable FReady;
    bool FRead = false; // under FMutex
    bool FTaken = false;
    std::thread FThread;
};

} // namespace quorix
