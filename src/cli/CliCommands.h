#pragma once
// quorixw-cli: COMMAND [--data FILE] [--raw] ARGS...
// Every command shares these options and the output rules: text is UTF-8, or the CP932
// bytes unchanged with --raw. A command returns the exit status: 0 done, 1 failed (its
// message on standard error), 2 usage error.
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quorix::cli {

struct CliContext {
    std::string ProgramFile;       // path of the running program
    std::string DataFile;          // --data, or the program's default data file
    bool Raw = false;              // --raw
    std::vector<std::string> Args; // what follows the command, options removed
    std::FILE* Out = stdout;
    std::FILE* Err = stderr;
};

struct CliCommand {
    const char* Name;
    const char* Usage; // one line: "list [--format tsv|json]"
    int (*Run)(CliContext&);
};

// Commands of each concern, added to the table in CliCommands.cpp.
int RunList(CliContext&);
int RunShow(CliContext&);
int RunPick(CliContext&);
int RunLogPick(CliContext&);
int RunSearch(CliContext&);
int RunConvert(CliContext&);
int RunCopy(CliContext&);
int RunMerge(CliContext&);
int RunBackups(CliContext&);

const std::vector<CliCommand>& Commands();

// Loads the data file into `store`; on failure prints its message and returns false (the
// records read so far stay in the store).
bool LoadStore(CliContext& ctx, quorix::TIdStore& store);
// Hands every record of the data file to `visit` in the file's order, without a store; on
// failure prints the message LoadStore would print and returns false.
bool ScanStore(CliContext& ctx, const quorix::RecordVisitor& visit);
// A text from the command line in CP932: converted from UTF-8, or the bytes with --raw.
std::string ArgText(const CliContext& ctx, const std::string& arg);
// Writes CP932 bytes as UTF-8, or unchanged with --raw.
void PutText(CliContext& ctx, const std::string& cp932);
// A field in the output's code: UTF-8, or the CP932 bytes unchanged with --raw.
std::string OutputField(const CliContext& ctx, const std::string& cp932);
// Escapes `text` byte by byte: `escape` appends what a byte becomes to `out`. For CP932 text
// (`cp932`) a double-byte character passes whole, so that a trail byte such as 5C ("ソ" is
// 83 5C) is never escaped as if it were a character of its own.
std::string EscapeBytes(const std::string& text, bool cp932,
                        void (*escape)(std::string& out, unsigned char c));
// Escapes a field for TSV: backslash, TAB, CR and LF as \\ \t \r \n. For CP932 text
// (`cp932`) a double-byte character's trail byte is never taken for a backslash.
std::string EscapeField(const std::string& text, bool cp932);
// Prints "usage" text for all commands.
void PrintUsage(std::FILE* to);

} // namespace quorix::cli
