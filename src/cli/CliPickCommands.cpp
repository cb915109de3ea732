// pick, logpick, search, convert and copy: the text engines of the program on the command line.
#include "cli/CliCommands.h"
#include "core/browse/CopyText.h"
#include "core/browse/RecordScan.h"
#include "core/browse/Search.h"
#include "core/convert/DosConvert.h"
#include "core/pick/Checking.h"
#include "core/pick/LogPick.h"
#include "core/store/DataFile.h"
#include "core/store/FileNameCase.h"
#include "core/store/IoError.h"
#include "core/store/RecordLookup.h"
#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace quorix::cli {
namespace {

// Each result line as "new" or "known", a TAB and the escaped line text.
void PutResultLines(CliContext& ctx, const ResultList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        const ResultLineView line = list.At(i);
        out += line.NewMark ? "new\t" : "known\t";
        out += EscapeField(OutputField(ctx, std::string(line.Text)), ctx.Raw);
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), ctx.Out);
}

// Reads a whole file, or standard input for "-"; prints what went wrong and returns false.
bool ReadInput(CliContext& ctx, const std::string& name, std::string& bytes) {
    if (name != "-") {
        if (const int err = ReadRegularFile(name, bytes)) {
            std::fprintf(ctx.Err, "%s\n", FileProblem("ﾌｧｲﾙ", name, err).c_str());
            return false;
        }
        return true;
    }
    char buf[1 << 16];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, stdin)) > 0)
        bytes.append(buf, got);
    if (std::ferror(stdin)) {
        std::fprintf(ctx.Err, "-: 読込ｴﾗｰ: %s\n", IoErrorText(errno ? errno : EIO).c_str());
        return false;
    }
    return true;
}

} // namespace

int RunPick(CliContext& ctx) {
    if (ctx.Args.size() > 1)
        return UsageError(ctx, "one FILE only (or - for standard input)");
    const std::string name = ctx.Args.empty() ? "-" : ctx.Args[0];
    std::string input;
    if (!ReadInput(ctx, name, input))
        return 1;
    // As a clipboard pass takes it: CP932 text with bare LFs turned into CR LF, at most
    // 15,999 bytes of the result.
    const Bytes text = CrLfLineBreaks(ArgText(ctx, input), kPickTextLimit);
    // One pass over the file finds the IDs of the text: the store holds only their records.
    std::vector<Bytes> ids;
    for (const IdHit& hit : FindIds(text))
        ids.emplace_back(text.substr(hit.Pos, 8));
    RecordLookup lookup(ids);
    if (!ScanStore(
            ctx, [&](BytesView id) { return lookup.Wants(id); },
            [&](const TIdRecord& rec) { lookup.Visit(rec); }))
        return 1; // without the whole file, "new" would be no answer
    TIdStore store;
    lookup.AddFoundTo(store);
    ResultList list;
    Checking(text, store, list);
    PutResultLines(ctx, list);
    return 0;
}

int RunLogPick(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "a LOGFILE is needed" : "one LOGFILE only");
    TIdStore store;
    if (!LoadStore(ctx, store))
        return 1;
    LogText log;
    const std::string logName = MeantFileName(ctx.Args[0]);
    const LogReadResult read = ReadLogFile(logName, log);
    if (read.Status != IoStatus::Ok)
        std::fprintf(ctx.Err, "%s\n", FileProblem("ﾛｸﾞﾌｧｲﾙ", logName, read).c_str());
    ResultList list;
    // A text without a line of the three layouts is said to be one; it is no failure.
    if (PickFromLog(log, store, list) == 0 && log.ByteCount() > 0)
        std::fprintf(ctx.Err, "%s\n", kLogNoLayoutLine);
    PutResultLines(ctx, list);
    return read.Status == IoStatus::Ok ? 0 : 1;
}

int RunSearch(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "a TEXT to search for is needed"
                                                : "one TEXT only (quote a text with blanks)");
    Bytes text;
    if (!StoredText(ctx, "TEXT", ctx.Args[0], text))
        return 1;
    if (text.empty()) {
        std::fprintf(ctx.Err, "%s\n", kSearchNoText);
        return 1;
    }
    MemoSearchScan search(text);
    if (!ScanStore(ctx, [&](const TIdRecord& rec) { search.Visit(rec); }))
        return 1;
    ResultList list;
    if (search.Finish(list) == 0) {
        std::fprintf(ctx.Err, "%s\n", kSearchNoHit);
        return 1;
    }
    PutResultLines(ctx, list);
    return 0;
}

int RunConvert(CliContext& ctx) {
    bool force = false;
    std::vector<std::string> names;
    for (const auto& a : ctx.Args) {
        if (a == "--force")
            force = true;
        else
            names.push_back(a);
    }
    if (names.size() != 2)
        return UsageError(ctx, names.size() < 2 ? "LSTFILE and OUTFILE are needed"
                                                : "unexpected '" + names[2] + "'");
    for (std::string& name : names)
        name = MeantFileName(name);
    struct stat st {};
    if (!force && ::lstat(names[1].c_str(), &st) == 0) {
        std::fprintf(ctx.Err, "既に[%s]が存在します。(上書きするには --force)\n", names[1].c_str());
        return 1;
    }
    const ConvertResult r = ConvertDosList(names[0], names[1]);
    if (!r.Ok()) {
        const std::string message = r.Status == IoStatus::WriteError
                                        ? Naming(names[1], r.Message)
                                        : FileProblem("ﾘｽﾄﾌｧｲﾙ", names[0], r);
        std::fprintf(ctx.Err, "%s\n", message.c_str());
        return 1;
    }
    std::fprintf(ctx.Out, "converted %lld records: %s\n", static_cast<long long>(r.Records),
                 names[1].c_str());
    return 0;
}

int RunCopy(CliContext& ctx) {
    int tag = -1;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        if (ctx.Args[i] == "--item" && i + 1 < ctx.Args.size()) {
            const std::string& n = ctx.Args[++i];
            char* end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            if (n.empty() || *end || v < 0 || v >= kCopyItemCount)
                return UsageError(ctx, "--item needs a number from 0 to " +
                                           std::to_string(kCopyItemCount - 1) + ", not '" + n +
                                           "'");
            tag = static_cast<int>(v);
        } else if (ctx.Args[i] == "--item") {
            return UsageError(ctx, "--item needs a number");
        } else {
            ids.push_back(ctx.Args[i]);
        }
    }
    if (tag < 0)
        return UsageError(ctx, "--item N is needed");
    if (ids.size() != 1)
        return UsageError(ctx, ids.empty() ? "an ID is needed" : "one ID only");
    Bytes id;
    if (!IdArgument(ctx, ids[0], id))
        return 1;
    // One pass over the file finds the record: no sorted lists are built for one answer.
    FindIdScan find(id);
    if (!ScanStore(
            ctx, [&](BytesView id) { return find.Wants(id); },
            [&](const TIdRecord& rec) { find.Visit(rec); }))
        return 1;
    if (!find.Found()) {
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", ids[0].c_str());
        return 1;
    }
    PutText(ctx, CopyText(find.Record(), tag));
    return 0;
}

} // namespace quorix::cli
