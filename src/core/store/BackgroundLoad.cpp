#include "core/store/BackgroundLoad.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace quorix {

BackgroundLoad::BackgroundLoad(std::string path) : FPath(std::move(path)) {
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // No thread: Started() says so and the caller reads the file itself.
    }
}

BackgroundLoad::~BackgroundLoad() {
    FWanted = true;
    if (FThread.joinable())
        FThread.join();
}

void BackgroundLoad::Run() {
    LoadResult r;
    try {
        r = LoadDataFile(FPath, FStore, [this](std::int64_t done, std::int64_t total) {
            FDone.store(done, std::memory_order_relaxed);
            FTotal.store(total, std::memory_order_relaxed);
        });
    } catch (const std::bad_alloc&) {
        r.Fail(IoStatus::ReadError, ENOMEM, ReadErrorMessage(ENOMEM));
    }
    // Nobody waits yet: the handles are sorted here rather than after the window shows.
    // Without the memory for it the order is left to be built on first use, as after any load.
    if (!FWanted) {
        try {
            FStore.BuildHandleOrder();
        } catch (const std::bad_alloc&) {
        }
    }
    std::lock_guard lock(FMutex);
    FResult = std::move(r);
    FRead = true;
    FReady.notify_all();
}

bool BackgroundLoad::WaitFor(std::chrono::milliseconds wait, std::int64_t& done,
                             std::int64_t& total) {
    FWanted = true;
    bool read = false;
    {
        std::unique_lock lock(FMutex);
        read = FReady.wait_for(lock, wait, [this] { return FRead; });
    }
    done = FDone.load(std::memory_order_relaxed);
    total = FTotal.load(std::memory_order_relaxed);
    return read;
}

LoadResult BackgroundLoad::TakeInto(TIdStore& store) {
    FWanted = true;
    if (FTaken || !FThread.joinable()) {
        LoadResult none;
        none.Fail(IoStatus::ReadError, EINVAL, ReadErrorMessage(EINVAL));
        return none;
    }
    FThread.join(); // the store is this thread's from here on
    FTaken = true;
    store.TakeLoaded(FStore);
    return std::move(FResult);
}

} // namespace quorix
