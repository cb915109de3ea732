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
#include "core/text/Cp932Codec.h"
#include "core/text/LineBreaks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace quorix::cli {
namespace {

int Usage(CliContext& ctx) {
    PrintUsage(ctx.Err);
    return 2;
}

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

// Reads a whole file, or standard input for "-"; returns 0 or an errno value.
int ReadInput(const std::string& name, std::string& bytes) {
    std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!f)
        return errno;
    struct stat st {};
    if (::fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return EISDIR;
    }
    char buf[1 << 16];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, got);
    const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    if (f != stdin)
        std::fclose(f);
    return err;
}

} // namespace

int RunPick(CliContext& ctx) {
    if (ctx.Args.size() > 1)
        return Usage(ctx);
    const std::string name = ctx.Args.empty() ? "-" : ctx.Args[0];
    std::string input;
    if (const int err = ReadInput(name, input)) {
        std::fprintf(ctx.Err, "読込ｴﾗｰ: %s\n", IoErrorText(err).c_str());
        return 1;
    }
    // As a clipboard pass takes it: CP932 text with bare LFs turned into CR LF, at most
    // 15,999 bytes of the result.
    const Bytes text = CrLfLineBreaks(ArgText(ctx, input), kPickTextLimit);
    TIdStore store;
    const bool ok = LoadStore(ctx, store);
    ResultList list;
    Checking(text, store, list);
    PutResultLines(ctx, list);
    return ok ? 0 : 1;
}

int RunLogPick(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return Usage(ctx);
    LogText log;
    const LogReadResult read = ReadLogFile(MeantFileName(ctx.Args[0]), log);
    if (read.Status != IoStatus::Ok)
        std::fprintf(ctx.Err, "%s\n", read.Message.c_str());
    TIdStore store;
    const bool ok = LoadStore(ctx, store);
    ResultList list;
    // A text without a line of the three layouts is said to be one; it is no failure.
    if (PickFromLog(log, store, list) == 0 && log.ByteCount() > 0)
        std::fprintf(ctx.Err, "%s\n", kLogNoLayoutLine);
    PutResultLines(ctx, list);
    return ok && read.Status == IoStatus::Ok ? 0 : 1;
}

int RunSearch(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return Usage(ctx);
    const Bytes text = ArgText(ctx, ctx.Args[0]);
    if (text.empty()) {
        std::fprintf(ctx.Err, "%s\n", kSearchNoText);
        return 1;
    }
    MemoSearchScan search(text);
    const bool ok = ScanStore(ctx, [&](const TIdRecord& rec) { search.Visit(rec); });
    ResultList list;
    if (search.Finish(list) == 0) {
        std::fprintf(ctx.Err, "%s\n", kSearchNoHit);
        return 1;
    }
    PutResultLines(ctx, list);
    return ok ? 0 : 1;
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
        return Usage(ctx);
    for (std::string& name : names)
        name = MeantFileName(name);
    struct stat st {};
    if (!force && ::lstat(names[1].c_str(), &st) == 0) {
        std::fprintf(ctx.Err, "既に[%s]が存在します。(上書きするには --force)\n", names[1].c_str());
        return 1;
    }
    const ConvertResult r = ConvertDosList(names[0], names[1]);
    if (!r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", r.Message.c_str());
        return 1;
    }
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
                return Usage(ctx);
            tag = static_cast<int>(v);
        } else {
            ids.push_back(ctx.Args[i]);
        }
    }
    if (tag < 0 || ids.size() != 1)
        return Usage(ctx);
    TIdStore store;
    const bool ok = LoadStore(ctx, store);
    const int pos = store.FindID(ArgText(ctx, ids[0]));
    if (pos < 0) {
        std::fprintf(ctx.Err, "ID[%s]は登録されていません。\n", ids[0].c_str());
        return 1;
    }
    PutText(ctx, CopyText(store.RecordAt(pos), tag));
    return ok ? 0 : 1;
}

} // namespace quorix::cli
