#pragma once
// Picking from a log file: the whole file is read into lines (CR, LF and CR LF end a line;
// a zero byte ends the text), and each line with a slash is matched against three fixed
// layouts chosen by the column of its first slash.
#include "core/pick/ResultList.h"
#include "core/store/ByteStream.h"
#include "core/store/IdStore.h"
#include "core/store/IoResult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorix {

// A text held whole, cut into lines. The lines are not indexed one by one (a file of bare
// line breaks would need many times its own size for that): the start of every 64th line is
// kept, and reading the lines in order walks the text once.
class LogText {
public:
    std::size_t LineCount() const { return FLineCount; }
    // Line `i` without its line break. Cheap for the line after the one read last; any
    // other line is found from the nearest kept start.
    BytesView Line(std::size_t i) const;
    std::size_t ByteCount() const { return FBytes.size(); }
    // The whole text, line breaks included.
    BytesView Text() const { return FBytes; }

    // Takes `bytes` (cut at its first zero byte) and cuts it into lines. A final line break
    // does not open another line; an empty text has no lines.
    void Assign(Bytes bytes);

private:
    static constexpr std::size_t kMarkEvery = 64;
    // The start of the line after the one starting at `at`.
    std::size_t NextStart(std::size_t at) const;

    Bytes FBytes;
    std::size_t FLineCount = 0;
    std::vector<std::size_t> FMarks;     // start of lines 0, 64, 128, ...
    mutable std::size_t FCursorLine = 0; // the line read last and its start
    mutable std::size_t FCursorAt = 0;
};

// Status: Ok, NotReadable ("ﾌｧｲﾙが読めませんでした") or NoMemory ("ﾒﾓﾘｰが足りません").
using LogReadResult = IoResult;

inline constexpr const char* kLogNotReadable = "ﾌｧｲﾙが読めませんでした";
inline constexpr const char* kLogNoMemory = "ﾒﾓﾘｰが足りません";
// Said when a text has no line of any of the three layouts.
inline constexpr const char* kLogNoLayoutLine = "LOGﾌｧｲﾙの形式の行がありません。";
// The question that follows it: pick the text as a copied text is picked?
inline constexpr const char* kLogPickAsTextQuestion = "ｺﾋﾟｰしたﾃｷｽﾄと同じようにIDを探しますか？";

// Reads `src` to its end into `text`. On a failure the bytes read before it are still cut
// into lines (none when the file could not be opened). A source larger than the machine's
// memory is not read at all (NoMemory). ReadLogFile reads regular files only: a directory,
// FIFO or device is NotReadable.
LogReadResult ReadLogText(ByteSource& src, LogText& text);
LogReadResult ReadLogFile(const std::string& path, LogText& text);

struct LogCheckResult {
    int Layout = 0; // 1 to 3; 0 when the line yields nothing
    Bytes ID;       // eight bytes as they stand in the line (case kept); empty for nothing
    Bytes Handle;   // layouts 1 and 2, trimmed
};

// Examines one log line. First slash in column 43: ID in columns 23-30, handle 5-22;
// column 6: ID 13-20, handle 23-39; column 9: ID 24-31, no handle. The ID columns must pass
// IDFormatCheck, and the ID's first column must begin a character of the line (read from
// column 1 by CP932 characters), not be the trail byte of a double-byte character.
LogCheckResult LogCheck(BytesView line);

// The result line of a LogCheck result: "ID handle", or "ID @HP" for layout 3.
Bytes LogResultLine(const LogCheckResult& r);

// Called with (lines examined so far, all lines); the total may exceed 65,535, so a display
// limited to that scales it.
using LogPickProgress = std::function<void(std::size_t done, std::size_t total)>;

// Empties `list`, then adds the result line of every line of `text` that LogCheck accepts,
// unless an equal line (case ignored) is there already; marked new when Find ID does not
// find the ID in `store`. Returns the number of lines in the list.
int PickFromLog(const LogText& text, const TIdStore& store, ResultList& list,
                const LogPickProgress& progress = {});

// Empties `list`, then recognises the IDs of the whole of `text` as in a copied text:
// bare LF line breaks taken as CR LF, each line walked by characters (see Checking), the
// proposed handles, the lookup. Unlike a clipboard reading the text is not cut. Called with
// (bytes examined so far, all bytes). Returns the number of lines in the list.
int PickLogAsText(const LogText& text, const TIdStore& store, ResultList& list,
                  const LogPickProgress& progress = {});

} // namespace quorix
