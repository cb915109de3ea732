#include "core/store/BackgroundLoad.h"

#include "core/store/NodePool.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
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
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void BackgroundLoad::Run() {
    // Pages are mapped in as the reading writes them, never by one long populate call that
    // would hold the memory-map lock while the window's thread loads its libraries.
    const NoPrefaultHere touchAsWritten;
    LoadResult r;
    try {
        const LoadProgress progress = [this](std::int64_t done, std::int64_t total) {
            FTotal.store(total, std::memory_order_relaxed);
            FDone.store(done, std::memory_order_relaxed);
        };
        r = LoadDataFile(FPath, FStore, progress, FStop);
        // Both orders are made here, off the window's thread.
        if (!FStop.load(std::memory_order_relaxed))
            FStore.BuildHandleOrder();
    } catch (const std::bad_alloc&) {
        r.Fail(IoStatus::ReadError, ENOMEM, ReadErrorMessage(ENOMEM));
    }
    FResult = std::move(r);
    int reading = Reading;
    const bool read = FState.compare_exchange_strong(reading, Read, std::memory_order_acq_rel);
    { const std::lock_guard<std::mutex> lock(FMutex); }
    FDoneSignal.notify_all();
    if (!read)
        FreeRecords(); // given up meanwhile: the records go now, not at the end
}

bool BackgroundLoad::Ready() const {
    return FState.load(std::memory_order_acquire) == Read;
}

bool BackgroundLoad::WaitReady(const LoadProgress& progress) {
    if (!Started())
        return false;
    std::unique_lock<std::mutex> lock(FMutex);
    while (FState.load(std::memory_order_acquire) == Reading) {
        FDoneSignal.wait_for(lock, std::chrono::milliseconds(50));
        if (progress && FState.load(std::memory_order_acquire) == Reading) {
            lock.unlock();
            const std::int64_t done = FDone.load(std::memory_order_relaxed);
            progress(done, std::max(done, FTotal.load(std::memory_order_relaxed)));
            lock.lock();
        }
    }
    if (FState.load(std::memory_order_acquire) != Read)
        return false;
    if (progress) {
        const std::int64_t done = FDone.load(std::memory_order_relaxed);
        progress(done, done);
    }
    return true;
}

LoadResult BackgroundLoad::TakeInto(TIdStore& store) {
    int read = Read;
    if (!FState.compare_exchange_strong(read, Taken, std::memory_order_acq_rel)) {
        LoadResult none;
        none.Fail(IoStatus::ReadError, EINVAL, ReadErrorMessage(EINVAL));
        return none;
    }
    // The thread wrote its last to the store and the result before it said Read.
    store.TakeLoaded(FStore);
    return std::move(FResult);
}

void BackgroundLoad::Abandon() {
    FStop = true;
    int state = FState.load(std::memory_order_acquire);
    // Reading: the thread frees the records when it sees it was given up. Read: the thread is
    // done with them, they are freed here. Given up or taken: nothing left to do.
    while (state == Reading || state == Read) {
        if (FState.compare_exchange_weak(state, GivenUp, std::memory_order_acq_rel)) {
            if (state == Read)
                FreeRecords();
            return;
        }
    }
}

void BackgroundLoad::FreeRecords() {
    TIdStore gone; // takes the records and frees them, list capacity included
    gone.TakeLoaded(FStore);
}

} // namespace quorix
