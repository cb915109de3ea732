#pragma once
// The writer lock of a data file: the writers of this project (the window, the command-line
// companion) hold it from reading the file to putting the new one in place, so they take
// turns instead of racing. It is an advisory lock (flock) on the folder that holds the file,
// so it needs no file of its own beside the data (a sync tool would carry one to every
// machine) and works where the folder takes no new file. Sync tools ignore it.
#include <chrono>
#include <string>

namespace quorix {

class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() { Release(); }

    // Waits up to `wait` for the lock of the data file `path` (a symbolic link counts for the
    // file it names). Returns 0, ETIMEDOUT when another writer held it all that time, or the
    // errno value of opening the folder.
    int Acquire(const std::string& path, std::chrono::milliseconds wait);
    void Release();
    bool Held() const { return FFd >= 0; }

private:
    int FFd = -1;
};

// "ﾃﾞｰﾀﾌｧｲﾙ[path]は他のﾌﾟﾛｸﾞﾗﾑが書き込み中です。" or, for another failure, the folder's
// error.
std::string WriterLockMessage(const std::string& path, int err);

} // namespace quorix
