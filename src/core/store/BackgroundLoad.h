#pragma once
// A data file read on a thread of its own while the program starts. Reading 65,534 records
// means mapping and zeroing 43 MB and copying the file into it; the window's own start-up
// (the window system, fonts, controls) needs none of that, so the reading runs beside it, at
// the lowest priority: it takes the time the window's thread spends waiting (on the display
// server, on the disk) and leaves it the processor otherwise.
//
// The window takes the records if they are read by the time it needs them; if not (a busy
// machine, a slow disk), it gives the reading up and reads the file itself at its own
// priority rather than wait for a thread that may hardly run. What was read is in the page
// cache by then, so little is lost.
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include <atomic>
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
    std::thread FThread;
};

} // namespace quorix
