#pragma once
// What reading or writing a file came to, the same for every reader and writer of a file in
// the core: the data file, the settings file, a log, a DOS list conversion. The byte streams
// below them (ByteStream.h, AtomicFile.h) report a bare errno value.
#include "core/store/IoError.h"

#include <string>
#include <utility>

namespace quorix {

enum class IoStatus {
    Ok,          // done
    Missing,     // no such file (a directory, FIFO or device is none either)
    NotDataFile, // the file is not a data file (its version text is refused)
    NotReadable, // the file could not be opened or read
    ReadError,   // a read failed part-way; what was read before it is kept
    WriteError,  // a write failed; an old file stays whole
    NoMemory,    // memory ran out
};

struct IoResult {
    IoStatus Status = IoStatus::Ok;
    int Error = 0; // the errno value (or kErrReadPastEnd) behind a failure, 0 if none
    // The program's message for the user (UTF-8); empty when Ok, and for a failure that is
    // never shown (a settings file that cannot be read gives the defaults).
    std::string Message;

    bool Ok() const { return Status == IoStatus::Ok; }
    // Makes this result the failure `status` with `error` and `message`.
    void Fail(IoStatus status, int error, std::string message) {
        Status = status;
        Error = error;
        Message = std::move(message);
    }
};

} // namespace quorix
