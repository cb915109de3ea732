#include "core/store/BackgroundLoad.h"

#include "core/store/NodePool.h"

#include <cerrno>
#include <new>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>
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
    // The lowest priority for this thread alone (a thread's own nice value on Linux); where
    // that is refused, the reading simply competes as any thread does.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    // Pages are mapped in as the reading writes them, never by one long populate call that
    // would hold the memory-map lock while this thread waits for the processor.
    const NoPrefaultHere touchAsWritten;
    LoadResult r;
    try {
        r = LoadDataFile(FPath, FStore, {}, FStop);
    } catch (const std::bad_alloc&) {
        r.Fail(IoStatus::ReadError, ENOMEM, ReadErrorMessage(ENOMEM));
    }
    FResult = std::move(r);
    int reading = Reading;
    if (!FState.compare_exchange_strong(reading, Read, std::memory_order_acq_rel))
        FreeRecords(); // given up meanwhile: the records go now, not at the end
}

bool BackgroundLoad::Ready() const {
    return FState.load(std::memory_order_acquire) == Read;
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
