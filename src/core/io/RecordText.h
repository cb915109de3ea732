#pragma once
// Records as text: the lines of TAB-separated fields and the JSON array that the command-line
// companion lists, and the reader that takes them back. Reading back what was written gives
// every field's bytes exactly, whatever they hold.
//
// A field is written in UTF-8, or with `raw` as its CP932 bytes. Bytes that UTF-8 cannot carry
// unchanged (a cut double-byte character, an undefined code, a code whose character CP932
// writes with another code) are written one by one as an escape: "\xNN" in TSV, "\udcNN" in
// JSON (a lone low surrogate U+DC00 + the byte, as Python's "surrogateescape" writes
// undecodable bytes; a trail byte may be below 80 here). With
// `raw`, only a lead byte without its trail byte is escaped, so that a reader never takes it
// together with the backslash of the next escape.
//
// TSV: one record a line, the 11 fields in record order, TAB between them, LF at the end;
// backslash, TAB, CR and LF in a field are written "\\", "\t", "\r", "\n".
// JSON: an array of objects, one a record, with the keys "ID" ... "LastPick".
#include "core/store/IdRecord.h"
#include "core/text/Bytes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix {

enum class RecordTextFormat { Tsv, Json };

// "ID", "Handle", "Memo1" ... "Memo7", "FirstRegist", "LastPick": the JSON keys.
const char* RecordTextKey(Field f);

// One field escaped for a TSV line.
std::string TsvField(BytesView cp932, bool raw);
// Appends the character `c` as a TSV field writes it: backslash, TAB, CR and LF escaped.
void TsvEscapeChar(std::string& out, unsigned char c);
// A record as one TSV line, LF included.
std::string TsvLine(const TIdRecord& rec, bool raw);
// A JSON string (quotes included) of a field's bytes.
std::string JsonField(BytesView cp932, bool raw);
// A record as a JSON object, without a line break.
std::string JsonObject(const TIdRecord& rec, bool raw);

// A record as read: the fields it gives (a JSON object may leave some out; a TSV line gives
// all), in CP932.
struct RecordTextEntry {
    int Line = 0; // line of the record (a JSON object: of its "{")
    std::array<std::optional<Bytes>, kFieldCount> Fields;
};

struct RecordTextResult {
    bool Ok = true;
    int Line = 0;        // the line of the failure
    std::string Message; // what is wrong there, in the program's words (UTF-8)
    std::vector<RecordTextEntry> Records;
};

// Reads records written by TsvLine (one a line) or as a JSON array of objects. UTF-8 text is
// encoded in CP932 and must be what CP932 can hold. Any failure stops the reading: the result
// says the line and what was wrong, and holds no records.
RecordTextResult ReadRecordText(std::string_view text, RecordTextFormat format, bool raw);

// UTF-8 text in CP932, as the clipboard's text is encoded (the one-way forms that input
// methods type become the codes Windows writes). False with `why` set when the text is not
// UTF-8 or holds a character that CP932 cannot hold; `why` names it: "'😀' (U+1F600)".
bool Utf8ToCp932(std::string_view utf8, Bytes& out, std::string& why);

} // namespace quorix
