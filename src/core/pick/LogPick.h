#pragma once
// Picking from a log file: the whole file is read into lines (CR, LF and CR LF end a line;
// a zero byte ends the text), and each line with a slash is matched against three fixed
// layouts chosen by the column of its first slash.
#include "core/pick/ResultList.h"
#include "core/store/ByteStream.h"
#include "core/store/IdStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorix {

// A text held whole, with its lines as spans of it.
class LogText {
public:
    std::size_t LineCount() const { return FLines.size(); }
    BytesView Line(std::size_t i) const {
        return BytesView(FBytes).substr(FLines[i].first, FLines[i].second);
    }
    std::size_t ByteCount() const { return FBytes.size(); }

    // Takes `bytes` (cut at its first zero byte) and cuts it into lines. A final line break
    // does not open another line; an empty text has no lines.
    void Assign(Bytes bytes);

private:
    Bytes FBytes;
    std::vector<std::pair<std::size_t, std::size_t>> FLines; // offset, length
};

enum class LogReadStatus {
    Ok,
    NotReadable, // "ﾌｧｲﾙが読めませんでした"
    NoMemory,    // "ﾒﾓﾘｰが足りません"
};

struct LogReadResult {
    LogReadStatus Status = LogReadStatus::Ok;
    std::string Message; // UTF-8, empty when Ok
};

inline constexpr const char* kLogNotReadable = "ﾌｧｲﾙが読めませんでした";
inline constexpr const char* kLogNoMemory = "ﾒﾓﾘｰが足りません";

// Reads `src` to its end into `text`. On a failure the bytes read before it are still cut
// into lines (none when the file could not be opened).
LogReadResult ReadLogText(ByteSource& src, LogText& text);
LogReadResult ReadLogFile(const std::string& path, LogText& text);

struct LogCheckResult {
    int Layout = 0; // 1 to 3; 0 when the line yields nothing
    Bytes ID;       // eight bytes as they stand in the line (case kept); empty for nothing
    Bytes Handle;   // layouts 1 and 2, trimmed
};

// Examines one log line. First slash in column 43: ID in columns 23-30, handle 5-22;
// column 6: ID 13-20, handle 23-39; column 9: ID 24-31, no handle. The ID columns must pass
// IDFormatCheck.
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

} // namespace quorix
