#pragma once
// Conversion of a DOS list file into a data file of the current version: the header record
// "v1.22", then one 651-byte record per converted line, in the order of the lines.
#include "core/convert/DosList.h"
#include "core/store/ByteStream.h"
#include "core/store/IoResult.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorix {

// Called after each line with the bar's position and maximum (DosProgressFor).
using ConvertProgress = std::function<void(std::int64_t done, std::int64_t max)>;

// Status: Ok; NotReadable (the list cannot be opened), WriteError (the output cannot be
// written), ReadError (the list failed part-way: the records before it are written) or
// NoMemory; the message is "変換ｴﾗｰ: " + the failure's text.
struct ConvertResult : IoResult {
    bool OutputWritten = false; // the output file now holds the header and the records
    std::int64_t Records = 0;   // records written
};

struct StreamConvertStatus {
    int ReadError = 0;  // errno of a failed read; the records before it are written
    int WriteError = 0; // errno of a failed write; the conversion stopped there
    std::int64_t Records = 0;
};

// Converts `in` into `out`. `size` is the input's size for the progress (-1: unknown).
StreamConvertStatus ConvertDosListStream(ByteSource& in, std::int64_t size, ByteSink& out,
                                         const ConvertProgress& progress = {});

// Converts the list file `inPath` into the data file `outPath`, which is replaced safely
// (temporary file, sync, rename). A read failure part-way keeps the header and the records
// converted before it; a failure to write leaves an existing output file as it was. An
// input that cannot be opened writes nothing.
ConvertResult ConvertDosList(const std::string& inPath, const std::string& outPath,
                             const ConvertProgress& progress = {});

} // namespace quorix
