#pragma once
// The list files of the DOS version: text lines ending at CR (a LF right after the CR belongs
// to the break; a lone LF is text), Ctrl-Z ending the file, fields separated by TAB. A line
// whose first field is empty or begins with "*" is skipped; every other line gives a record:
// fields 1 to 8 are ID, Handle and Memo1 to Memo6, field 9 is dropped (Memo7 stays empty),
// fields 10 and 11 are the two stamps, later fields are ignored. Each field is trimmed of
// bytes 0-32 and cut to its target's width. Nothing is validated.
#include "core/store/ByteStream.h"
#include "core/store/IdRecord.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace quorix {

// Sets the length of every string of the record to 0 (the bytes after them are zeroed too).
void ClearWorkRecord(TIdRecord& rec);

// Stores field `n` (1 to 11) of a list line: trimmed, cut to the width of its target.
// Field 9 and numbers outside 1 to 11 store nothing.
void StoreField(TIdRecord& rec, BytesView text, int n);

// Reads a list line by line. Feed it the file's bytes in pieces of any size, then Finish.
class DosListReader {
public:
    // Called for every line read with its length (the line break not counted), and then,
    // for a line that is not skipped, with its record. A non-zero return of onRecord stops
    // the reading and is returned by Feed and Finish.
    using LineHandler = std::function<void(std::size_t length)>;
    using RecordHandler = std::function<int(const TIdRecord& rec)>;

    DosListReader(LineHandler onLine, RecordHandler onRecord);

    int Feed(BytesView bytes);
    // Ends the last line (when it has no break) and the reading.
    int Finish();
    // True once a Ctrl-Z ended the file.
    bool Ended() const { return FEnded; }

private:
    void StartLine();
    int EndLine();
    void EndField();
    void Content(const unsigned char* p, std::size_t n);

    LineHandler FOnLine;
    RecordHandler FOnRecord;
    TIdRecord FRec;
    std::size_t FLength = 0; // bytes of the current line
    int FField = 1;          // field number of the current byte
    bool FSkip = false;      // the line is skipped
    bool FAfterCr = false;   // the last byte was the CR of a break
    bool FEnded = false;
    int FError = 0;
    // The field being read, trimmed on the fly: bytes after the leading blanks up to the
    // width, the position after the last non-blank kept, and whether a non-blank lies beyond.
    char FBuf[80];
    std::size_t FKept = 0;
    std::size_t FLastNonBlank = 0;
    std::size_t FWidth = 0; // 0 when the field is not stored
    bool FStarted = false;
    bool FBeyond = false;
};

// Progress of a conversion over a file of `size` bytes: step = size / 65535 + 1, the bar's
// maximum is size / step (never above 65535), and each line adds its length / step.
struct DosProgressScale {
    std::int64_t Step;
    std::int64_t Max;
};
DosProgressScale DosProgressFor(std::int64_t size);

} // namespace quorix
