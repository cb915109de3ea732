#pragma once
// quorixw-cli: COMMAND [--data FILE] [--raw] ARGS...
// Every command shares these options and the output rules: text is UTF-8, or the CP932
// bytes unchanged with --raw. A command returns the exit status: 0 done, 1 failed (its
// message on standard error, naming the file or argument), 2 usage error (one line saying
// what was wrong, then the command's usage).
// A data file that does not load whole ends a command with the load's message and nothing
// else: no answer is given from part of a file. A command that writes prints what it did on
// standard output; what the save did beside it (the backup kept, versions of other writers
// merged in) goes to standard error, the same for every writer.
#include "core/merge/DataFileUpdate.h"
#include "core/store/DataFile.h"
#include "core/store/IdStore.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quorix::cli {

struct CliCommand;

struct CliContext {
    const CliCommand* Command = nullptr;
    std::string ProgramFile;       // path of the running program
    std::string DataFile;          // --data, or the program's default data file
    bool Raw = false;              // --raw
    std::vector<std::string> Args; // what follows the command, options removed
    std::FILE* Out = stdout;
    std::FILE* Err = stderr;
};

struct CliCommand {
    const char* Name;
    const char* Usage;   // one line: "list [--format tsv|json]"
    const char* Summary; // what it does, in a line or two (help COMMAND)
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
int RunAdd(CliContext&);
int RunSet(CliContext&);
int RunDelete(CliContext&);
int RunImport(CliContext&);
int RunRestore(CliContext&);
int RunHistory(CliContext&);
int RunNew(CliContext&);

const std::vector<CliCommand>& Commands();

// The arguments of a command, one by one: options (up to a "--") and the rest.
class ArgList {
public:
    explicit ArgList(const CliContext& ctx) : FArgs(ctx.Args) {}
    // Moves to the next argument; false at the end. A "--" is passed over and ends the options.
    bool Next();
    const std::string& Current() const { return FArgs[FPos]; }
    // The current argument is option `name`.
    bool Is(const char* name) const { return FOptions && FArgs[FPos] == name; }
    // The current argument looks like an option that no Is() took ("-x", "--x"; not "-").
    bool IsUnknownOption() const;
    // Takes the argument after the current one as its value; false when there is none.
    bool TakeValue(std::string& value);

private:
    const std::vector<std::string>& FArgs;
    std::size_t FPos = static_cast<std::size_t>(-1);
    bool FOptions = true;
};

// A usage error: "quorixw-cli COMMAND: `what`", then the command's usage line; returns 2.
int UsageError(CliContext& ctx, const std::string& what);

// The message for a load of the data file at `path` that failed: the load's own message, a
// directory, a FIFO or a device told apart from a missing file, and the file named.
std::string DataFileProblem(const std::string& path, const IoResult& r);
// The message for another file (`kind`: "ﾌｧｲﾙ", "ﾛｸﾞﾌｧｲﾙ"...) that could not be read:
// `err` as OpenRegularFile gives it, or the failure `r` of a reader.
std::string FileProblem(const char* kind, const std::string& path, int err);
std::string FileProblem(const char* kind, const std::string& path, const IoResult& r);
// `message` naming `path`: as it is when it names it already ("[path]"), else "path: message".
std::string Naming(const std::string& path, const std::string& message);
// Reads the whole regular file at `path`; 0 or an errno value as OpenRegularFile gives it.
int ReadRegularFile(const std::string& path, std::string& bytes);

// Loads the data file into `store`; on failure prints its message and returns false (the
// records read so far stay in the store).
bool LoadStore(CliContext& ctx, quorix::TIdStore& store);
// Hands every record of the data file to `visit` in the file's order, without a store; on
// failure prints the message LoadStore would print and returns false.
bool ScanStore(CliContext& ctx, const quorix::RecordVisitor& visit);
// As above, `visit` seeing only the records whose ID `wanted` accepts.
bool ScanStore(CliContext& ctx, const quorix::IdFilter& wanted, const quorix::RecordVisitor& visit);
// A text from the command line in CP932: converted from UTF-8 as the clipboard's text is
// (what CP932 cannot hold becomes "?"), or the bytes with --raw.
std::string ArgText(const CliContext& ctx, const std::string& arg);
// A text to store: as ArgText, but text that CP932 cannot hold is refused: prints
// "`name`: ..." naming the character and returns false.
bool StoredText(CliContext& ctx, const std::string& name, const std::string& arg, Bytes& out);
// An ID argument: eight characters, three ASCII letters and five digits (either case); else
// prints "ID[...]の書式が間違っています。" and returns false.
bool IdArgument(CliContext& ctx, const std::string& arg, Bytes& id);
// A number argument 1 .. max for option `name`; else a usage error (false).
bool NumberArgument(CliContext& ctx, const std::string& name, const std::string& arg, int max,
                    int& out);
// Prints what an update of the data file did beside the change itself: the versions of other
// writers merged in and the backup kept. On failure prints its message; returns the status.
int UpdateStatus(CliContext& ctx, const UpdateResult& r);
// Says on standard error what a save of `file` did beside the change: each version of another
// writer merged in (`others`), and the backup kept of the version replaced (`backup`).
void NoteSave(CliContext& ctx, const std::string& file, const std::vector<std::string>& others,
              const std::string& backup);
// Writes CP932 bytes as UTF-8, or unchanged with --raw.
void PutText(CliContext& ctx, const std::string& cp932);
// A field in the output's code: UTF-8, or the CP932 bytes unchanged with --raw.
std::string OutputField(const CliContext& ctx, const std::string& cp932);
// A record as the TSV line that list prints.
std::string RecordLine(const CliContext& ctx, const TIdRecord& rec);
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
// Prints the usage line of one command.
void PrintCommandUsage(std::FILE* to, const CliCommand& command);
// Prints the usage line of one command and what it does (help COMMAND, COMMAND --help).
void PrintCommandHelp(std::FILE* to, const CliCommand& command);
// The command of that name, or null.
const CliCommand* FindCommand(const std::string& name);

} // namespace quorix::cli
