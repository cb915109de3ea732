// merge and backups: folding another copy of the data file in, and the kept copies.
#include "cli/CliCommands.h"
#include "core/merge/ConflictCopies.h"
#include "core/merge/DataFileUpdate.h"
#include "core/merge/RecordMerge.h"
#include "core/settings/IniGT.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/text/Stamp.h"

#include <cerrno>
#include <optional>
#include <string>

namespace quorix::cli {
namespace {

// Loads a whole data file; prints its message and returns nothing when it does not load.
std::optional<std::vector<TIdRecord>> LoadWhole(CliContext& ctx, const std::string& path,
                                                FileStamp* stamp = nullptr) {
    TIdStore store;
    const LoadResult r = LoadDataFile(path, store);
    if (!r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(path, r).c_str());
        return std::nullopt;
    }
    if (stamp)
        *stamp = r.Stamp;
    return StoreRecords(store);
}

void PrintMerge(CliContext& ctx, const MergeResult& m) {
    std::fprintf(ctx.Out, "kept %d, added %d, deleted %d, merged %d, conflicts %zu\n", m.Kept,
                 m.Added, m.Deleted, m.Merged, m.Conflicts.size());
    for (const MergeConflict& c : m.Conflicts) {
        std::string line = EscapeField(OutputField(ctx, c.ID), ctx.Raw);
        if (c.Deleted)
            line += "\tdeleted";
        for (Field f : c.Fields)
            line += std::string("\t") + FieldName(f);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), ctx.Out);
    }
    // The records the merge took away (deleted there, untouched here): never silently.
    for (const Bytes& id : m.Removed) {
        const std::string line = EscapeField(OutputField(ctx, id), ctx.Raw) + "\tremoved\n";
        std::fwrite(line.data(), 1, line.size(), ctx.Out);
    }
}

// Every sync tool's conflict copy of `file` merged in, and moved into its backup folder.
int MergeConflictCopiesOf(CliContext& ctx, const std::string& file) {
    if (TIdStore probe; LoadDataFile(file, probe).Status != IoStatus::Ok) {
        std::fprintf(ctx.Err, "%s\n", LoadDataFile(file, probe).Message.c_str());
        return 1;
    }
    const auto merges = MergeConflictCopies(file, DataIniName(file));
    if (merges.empty()) {
        std::fprintf(ctx.Err, "ﾃﾞｰﾀﾌｧｲﾙ[%s]の競合ｺﾋﾟｰはありません。\n", file.c_str());
        return 0;
    }
    int status = 0;
    for (const ConflictMerge& m : merges) {
        if (!m.Merged && m.MovedTo.empty() && !m.Message.empty()) {
            std::fprintf(ctx.Err, "競合ｺﾋﾟｰ[%s]はそのままにしました: %s\n", m.Copy.c_str(),
                         m.Message.c_str());
            status = 1;
            continue;
        }
        std::fprintf(ctx.Out, "merged %s\n", m.Copy.c_str());
        PrintMerge(ctx, m.Merge);
        if (m.Merged)
            std::fprintf(ctx.Out, "moved to %s\n", m.MovedTo.c_str());
        else {
            std::fprintf(ctx.Err, "%s\n", m.Message.c_str());
            status = 1;
        }
    }
    return status;
}

} // namespace

int RunMerge(CliContext& ctx) {
    std::optional<std::string> basePath;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        const std::string& a = ctx.Args[i];
        if (a == "--base") {
            if (i + 1 >= ctx.Args.size())
                return UsageError(ctx, "--base needs a file name");
            if (basePath)
                return UsageError(ctx, "--base given twice");
            basePath = ctx.Args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError(ctx, "unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() == 1 && !basePath)
        return MergeConflictCopiesOf(ctx, files[0]);
    if (files.size() != 2)
        return UsageError(ctx, files.size() < 2 ? "FILE and OTHER are needed"
                                                : "unexpected '" + files[2] + "'");
    const std::string& file = files[0];

    // FILE itself is read under the writers' lock, when the merge is made and saved.
    // OTHER is read in place, as a store: no second copy of its records.
    TIdStore theirs;
    if (const LoadResult r = LoadDataFile(files[1], theirs); !r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(files[1], r).c_str());
        return 1;
    }
    std::optional<std::vector<TIdRecord>> base;
    if (basePath) {
        base = LoadWhole(ctx, *basePath);
        if (!base)
            return 1;
    }
    const MergeUpdate u = MergeIntoDataFile(file, base ? &*base : nullptr, theirs);
    const MergeResult& m = u.Merge;
    if (!u.Ok()) {
        std::fprintf(ctx.Err, "%s\n", Naming(file, u.Message).c_str());
        return 1;
    }
    for (const std::string& other : u.OtherVersions)
        std::fprintf(ctx.Err,
                     "ﾃﾞｰﾀﾌｧｲﾙ[%s]は保存中に他で置き換えられました。その版[%s]も合わせました。\n",
                     file.c_str(), other.c_str());

    PrintMerge(ctx, m);
    return 0;
}

int RunBackups(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "the data FILE is needed" : "one FILE only");
    const std::string& file = ctx.Args[0];
    // The file must be a data file; a damaged one still has its backups listed (that is when
    // they are wanted), and a missing one too when it has any, yet the command fails.
    const LoadResult r = ScanDataFile(file, [](const TIdRecord&) {});
    const bool missing = r.Status == IoStatus::Missing;
    if (!r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(file, r).c_str());
        if (r.Status != IoStatus::ReadError && !(missing && r.Error == ENOENT))
            return 1;
    }
    const std::vector<BackupInfo> backups = ListBackups(file);
    for (const BackupInfo& b : backups) {
        const std::string time = FormatStamp(b.Time);
        std::fprintf(ctx.Out, "%s\t%s\t%lld\t%s\n", time.c_str(),
                     b.Records < 0 ? "-" : std::to_string(b.Records).c_str(),
                     static_cast<long long>(b.Size), b.Path.c_str());
    }
    if (backups.empty())
        std::fprintf(ctx.Err, "no backups of %s\n", file.c_str());
    return missing ? 1 : 0;
}

} // namespace quorix::cli
