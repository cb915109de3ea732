#include "cli/CliCommands.h"

#include "core/io/RecordText.h"
#include "core/pick/IdFormat.h"
#include "core/store/DataFile.h"
#include "core/store/RegularFile.h"
#include "core/text/Cp932Codec.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quorix::cli {

const std::vector<CliCommand>& Commands() {
    static const std::vector<CliCommand> table{
        {"list", "list [--format tsv|json]",
         "Prints every record in ID order: TSV lines (ID, handle, seven memos, first\n"
         "registration, last pick) or a JSON array.",
         RunList},
        {"show", "show ID", "Prints the record of ID as one TSV line.", RunShow},
        {"pick", "pick [FILE|-]",
         "Prints the IDs found in a text (standard input without FILE or with -), each\n"
         "\"new\" or \"known\", a TAB, the ID and the handle.",
         RunPick},
        {"logpick", "logpick LOGFILE", "Prints the IDs found in a saved log file, as pick does.",
         RunLogPick},
        {"search", "search TEXT", "Prints the records whose memos contain TEXT, as pick does.",
         RunSearch},
        {"convert", "convert LSTFILE OUTFILE [--force]",
         "Converts a list file of the DOS version into the data file OUTFILE (an existing\n"
         "one only with --force).",
         RunConvert},
        {"copy", "copy --item N ID",
         "Prints the text that the copy menu's item N (0 to 10) takes of the record of ID.",
         RunCopy},
        {"merge", "merge [--base BASE] [--allow-shrink] FILE [OTHER|RECOVERY]",
         "Merges the data file OTHER, or a recovery file, into FILE by ID; with FILE alone,\n"
         "every sync tool's conflict copy of FILE.",
         RunMerge},
        {"backups", "backups FILE",
         "Lists the backups of the data file FILE, newest first: time, records, size, path.",
         RunBackups},
        {"restore", "restore FILE BACKUP",
         "Puts BACKUP back as the data file FILE; the file it replaces becomes a backup.",
         RunRestore},
        {"history", "history ID", "Prints the record ID in every kept version of the data file.",
         RunHistory},
        {"new", "new FILE",
         "Makes FILE an empty data file (the user's alone); an existing FILE is refused.", RunNew},
        {"add", "add ID [HANDLE] [--memo N TEXT]... [--again]",
         "Registers ID with a handle and memos; an ID already registered only with --again.",
         RunAdd},
        {"set", "set ID handle|memo1..memo7 VALUE [--nth K]",
         "Sets a field of the first (or K-th) record of ID.", RunSet},
        {"delete", "delete ID [--nth K | --all]",
         "Deletes the first (or K-th, or every) record of ID.", RunDelete},
        {"import", "import FILE [--format tsv|json] [--dry-run]",
         "Adds and updates records from list's output (- for standard input).", RunImport},
    };
    return table;
}

bool ArgList::Next() {
    for (++FPos; FPos < FArgs.size(); ++FPos) {
        if (FOptions && FArgs[FPos] == "--") {
            FOptions = false;
            continue;
        }
        return true;
    }
    return false;
}

bool ArgList::IsUnknownOption() const {
    const std::string& a = FArgs[FPos];
    return FOptions && a.size() > 1 && a[0] == '-';
}

bool ArgList::TakeValue(std::string& value) {
    if (FPos + 1 >= FArgs.size())
        return false;
    value = FArgs[++FPos];
    return true;
}

const CliCommand* FindCommand(const std::string& name) {
    for (const auto& c : Commands())
        if (name == c.Name)
            return &c;
    return nullptr;
}

int UsageError(CliContext& ctx, const std::string& what) {
    std::fprintf(ctx.Err, "quorixw-cli %s: %s\n", ctx.Command ? ctx.Command->Name : "",
                 what.c_str());
    if (ctx.Command)
        PrintCommandUsage(ctx.Err, *ctx.Command);
    return 2;
}

namespace {

// What a path that is no regular file names: "ﾌｫﾙﾀﾞ", "FIFO", "ﾃﾞﾊﾞｲｽ", "ｿｹｯﾄ"; empty when
// it names nothing (or a regular file).
std::string KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return "ﾌｫﾙﾀﾞ";
    if (S_ISFIFO(st.st_mode))
        return "FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "ﾃﾞﾊﾞｲｽ";
    if (S_ISSOCK(st.st_mode))
        return "ｿｹｯﾄ";
    return {};
}

} // namespace

std::string Naming(const std::string& path, const std::string& message) {
    if (message.find("[" + path + "]") != std::string::npos)
        return message;
    return path + ": " + message;
}

std::string DataFileProblem(const std::string& path, const IoResult& r) {
    if (r.Status == IoStatus::Missing) {
        const std::string kind = KindOf(path);
        if (kind == "ﾌｫﾙﾀﾞ")
            return "ﾃﾞｰﾀﾌｧｲﾙ[" + path + "]はﾌｫﾙﾀﾞです。";
        if (!kind.empty())
            return "ﾃﾞｰﾀﾌｧｲﾙ[" + path + "]は" + kind + "です。通常のﾌｧｲﾙではありません。";
    }
    return Naming(path, r.Message);
}

std::string FileProblem(const char* kind, const std::string& path, int err) {
    const std::string what = KindOf(path);
    if (what == "ﾌｫﾙﾀﾞ")
        return std::string(kind) + "[" + path + "]はﾌｫﾙﾀﾞです。";
    if (!what.empty())
        return std::string(kind) + "[" + path + "]は" + what + "です。通常のﾌｧｲﾙではありません。";
    if (err == ENOENT || err == ENOTDIR)
        return std::string(kind) + "[" + path + "]がありません。";
    return path + ": 読込ｴﾗｰ: " + IoErrorText(err);
}

std::string FileProblem(const char* kind, const std::string& path, const IoResult& r) {
    if (r.Error == ENOENT || r.Error == ENOTDIR || r.Error == EISDIR || r.Error == EINVAL)
        return FileProblem(kind, path, r.Error);
    return Naming(path, r.Message);
}

int ReadRegularFile(const std::string& path, std::string& bytes) {
    int fd = -1;
    if (const int err = OpenRegularFile(path, fd))
        return err;
    char buf[1 << 16];
    int err = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got > 0) {
            bytes.append(buf, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    return err;
}

bool LoadStore(CliContext& ctx, TIdStore& store) {
    const LoadResult r = LoadDataFile(ctx.DataFile, store);
    if (r.Status == IoStatus::Ok)
        return true;
    std::fprintf(ctx.Err, "%s\n", DataFileProblem(ctx.DataFile, r).c_str());
    return false;
}

bool ScanStore(CliContext& ctx, const RecordVisitor& visit) {
    return ScanStore(ctx, IdFilter(), visit);
}

bool ScanStore(CliContext& ctx, const IdFilter& wanted, const RecordVisitor& visit) {
    const LoadResult r = ScanDataFile(ctx.DataFile, wanted, visit);
    if (r.Status == IoStatus::Ok)
        return true;
    std::fprintf(ctx.Err, "%s\n", DataFileProblem(ctx.DataFile, r).c_str());
    return false;
}

std::string ArgText(const CliContext& ctx, const std::string& arg) {
    return ctx.Raw ? arg : EncodeCp932(arg);
}

bool StoredText(CliContext& ctx, const std::string& name, const std::string& arg, Bytes& out) {
    if (ctx.Raw) {
        out = arg;
        return true;
    }
    std::string why;
    if (Utf8ToCp932(arg, out, why))
        return true;
    std::fprintf(ctx.Err, "%s: %s。\n", name.c_str(), why.c_str());
    return false;
}

bool IdArgument(CliContext& ctx, const std::string& arg, Bytes& id) {
    if (arg.size() == 8 && IDFormatCheck(arg)) {
        id = arg;
        return true;
    }
    std::fprintf(ctx.Err, "ID[%s]の書式が間違っています。(英字3文字と数字5文字)\n", arg.c_str());
    return false;
}

bool NumberArgument(CliContext& ctx, const std::string& name, const std::string& arg, int max,
                    int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(arg.c_str(), &end, 10);
    if (arg.empty() || *end || errno || v < 1 || v > max ||
        !std::isdigit(static_cast<unsigned char>(arg[0]))) {
        UsageError(ctx, name + " needs a number from 1 to " + std::to_string(max) + ", not '" +
                            arg + "'");
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

void NoteSave(CliContext& ctx, const std::string& file, const std::vector<std::string>& others,
              const std::string& backup) {
    for (const std::string& other : others)
        std::fprintf(ctx.Err,
                     "ﾃﾞｰﾀﾌｧｲﾙ[%s]は保存中に他で置き換えられました。その版[%s]も合わせました。\n",
                     file.c_str(), other.c_str());
    if (!backup.empty())
        std::fprintf(ctx.Err, "ﾃﾞｰﾀﾌｧｲﾙ[%s]の前の版をﾊﾞｯｸｱｯﾌﾟ[%s]に残しました。\n", file.c_str(),
                     backup.c_str());
}

int UpdateStatus(CliContext& ctx, const UpdateResult& r) {
    // A save that failed after keeping versions still names them: they hold data.
    NoteSave(ctx, ctx.DataFile, r.OtherVersions, r.Written ? r.BackupPath : std::string());
    if (!r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(ctx.DataFile, r).c_str());
        return 1;
    }
    return 0;
}

std::string RecordLine(const CliContext& ctx, const TIdRecord& rec) {
    return TsvLine(rec, ctx.Raw);
}

void PutText(CliContext& ctx, const std::string& cp932) {
    const std::string out = ctx.Raw ? cp932 : DecodeCp932(cp932);
    std::fwrite(out.data(), 1, out.size(), ctx.Out);
}

std::string OutputField(const CliContext& ctx, const std::string& cp932) {
    return ctx.Raw ? cp932 : DecodeCp932(cp932);
}

std::string EscapeBytes(const std::string& text, bool cp932,
                        void (*escape)(std::string& out, unsigned char c)) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (cp932 && IsLeadByte(c) && i + 1 < text.size() &&
            IsTrailByte(static_cast<unsigned char>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
            continue;
        }
        escape(out, c);
    }
    return out;
}

std::string EscapeField(const std::string& text, bool cp932) {
    return EscapeBytes(text, cp932, TsvEscapeChar);
}

void PrintUsage(std::FILE* to) {
    std::fputs("usage: quorixw-cli COMMAND [--data FILE] [--raw] ARGS...\n"
               "  --data FILE  the data file (default: the program's own data file)\n"
               "  --raw        print the CP932 bytes unchanged instead of UTF-8\n"
               "commands:\n",
               to);
    for (const auto& c : Commands())
        std::fprintf(to, "  quorixw-cli %s\n", c.Usage);
    std::fputs("  quorixw-cli help [COMMAND]  (or COMMAND --help) what a command does\n"
               "  quorixw-cli --version\n",
               to);
}

void PrintCommandHelp(std::FILE* to, const CliCommand& command) {
    PrintCommandUsage(to, command);
    std::string summary = command.Summary;
    std::string indented = "  ";
    for (char c : summary)
        indented += c == '\n' ? std::string("\n  ") : std::string(1, c);
    std::fprintf(to, "%s\n", indented.c_str());
}

void PrintCommandUsage(std::FILE* to, const CliCommand& command) {
    std::fprintf(to, "usage: quorixw-cli %s [--data FILE] [--raw]\n", command.Usage);
}

} // namespace quorix::cli
