#pragma once
// A data file read on a thread of its own while the program starts. Reading 65,534 records
// means mapping 43 MB and copying the file into it, then sorting both orders; the window's own
// start-up (the window system, fonts, controls) needs none of that, so the reading runs beside
// it, on the other core where there is one.
//
// The window waits for the records when it needs them before the reading is done, moving the
// splash's bar meanwhile: the reading runs at the window's own priority, so it takes no
// longer than the window would take to read the file itself, and the records are never read
// twice (two copies of them at once) on a busy machine.
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include <atomic>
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
    // Stops the reading at its next read and waits for the thread.
    ~BackgroundLoad();

    bool Started() const { return FThread.joinable(); }
    const std::string& Path() const { return FPath; }

    // True when the records are read and not yet taken or given up. Never waits.
    bool Ready() const;

    // Waits until the reading is done, giving `progress` (when set) the records read so far
    // about every 50 ms and once at the end, as a load on this thread would. True when the
    // records are then Ready(); false at once when they were given up or taken.
    bool WaitReady(const LoadProgress& progress = {});

    // When Ready(), moves the records into `store` (one reset for its observer, as one load
    // gives) with the result LoadDataFile would have given, and never waits for the thread.
    // Otherwise (not read yet, given up, taken before) changes nothing and says so as a read
    // error.
    LoadResult TakeInto(TIdStore& store);

    // The records will not be taken: the reading stops at its next read, and whatever it
    // holds is freed at once (by whichever thread has it then).
    void Abandon();

private:
    enum State : int { Reading, Read, GivenUp, Taken };
    void Run();
    void FreeRecords();

    std::string FPath;
    TIdStore FStore;    // the reading thread's until State leaves Reading
    LoadResult FResult; // likewise
    std::atomic<int> FState{Reading};
    std::atomic<bool> FStop{false};
    std::atomic<std::int64_t> FDone{0}, FTotal{0}; // the reading's progress
    std::mutex FMutex;                             // with FDoneSignal: the reading ended
    std::condition_variable FDoneSignal;
    std::thread FThread;
};

} // namespace quorix
