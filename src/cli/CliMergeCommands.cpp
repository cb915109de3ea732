// merge and backups: folding another copy of the data file in, and the kept copies.
#include "cli/CliCommands.h"
#include "core/document/DataDocument.h"
#include "core/lineage/ContentHash.h"
#include "core/merge/DataFileUpdate.h"
#include "core/merge/RecordMerge.h"
#include "core/merge/RecoveryMerge.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/PathParts.h"
#include "core/store/Recovery.h"
#include "core/text/Stamp.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>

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

void PrintLine(CliContext& ctx, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), ctx.Out);
}

std::string Field(CliContext& ctx, const Bytes& value) {
    return EscapeField(OutputField(ctx, value), ctx.Raw);
}

void PrintConflicts(CliContext& ctx, const std::vector<MergeConflict>& conflicts) {
    for (const MergeConflict& c : conflicts) {
        const std::string id = Field(ctx, c.ID);
        if (c.Deleted) {
            PrintLine(ctx, id + "\tdeleted\n");
            continue;
        }
        for (std::size_t i = 0; i < c.Fields.size(); ++i)
            PrintLine(ctx, id + "\t" + FieldName(c.Fields[i]) + "\t" +
                               Field(ctx, i < c.Kept.size() ? c.Kept[i] : Bytes()) + "\t" +
                               Field(ctx, i < c.Other.size() ? c.Other[i] : Bytes()) + "\t" +
                               ConflictKindName(c.Kind) + "\n");
    }
}

// The merge's counts, then a line for each conflict: the ID and "deleted" (kept with the
// other side's changes), or a line per field with the value now in the file, the other
// value, and why it is a conflict; then the records of one side only (merged without a base)
// and the records removed.
void PrintMerge(CliContext& ctx, const MergeResult& m) {
    std::fprintf(ctx.Out, "kept %d, added %d, deleted %d, merged %d, conflicts %zu\n", m.Kept,
                 m.Added, m.Deleted, m.Merged, m.Conflicts.size());
    PrintConflicts(ctx, m.Conflicts);
    for (const Bytes& id : m.OnlyOurs)
        PrintLine(ctx, Field(ctx, id) + "\tonly here\n");
    for (const Bytes& id : m.OnlyTheirs)
        PrintLine(ctx, Field(ctx, id) + "\tonly there\n");
    // The records the merge took away (deleted there, untouched here): never silently.
    for (const Bytes& id : m.Removed)
        PrintLine(ctx, Field(ctx, id) + "\tremoved\n");
}

// "base NAME" (the file the base was read from, by its name), or "base none".
void PrintBase(CliContext& ctx, const std::string& basePath) {
    std::fprintf(ctx.Out, "base %s\n", basePath.empty() ? "none" : NameOf(basePath).c_str());
}

void PrintShrinkRefused(CliContext& ctx, const std::string& file, const std::string& other,
                        int removed, int total) {
    std::fprintf(ctx.Err,
                 "[%s]を合わせるとﾃﾞｰﾀﾌｧｲﾙ[%s]の%d件中%d件が削除されるので、合わせませんでした。"
                 "削除してよければ --allow-shrink を付けてください。\n",
                 other.c_str(), file.c_str(), total, removed);
}

// True when the file at `path` begins as a recovery file does.
bool LooksLikeRecovery(const std::string& path) {
    std::string bytes;
    if (ReadRegularFile(path, bytes) != 0)
        return false;
    return bytes.compare(0, std::strlen(kRecoveryMagic), kRecoveryMagic) == 0;
}

// A recovery file (one kept aside when the window's question was declined) merged into the
// data file: its changes, ID by ID, against the records they were made from.
int MergeRecoveryFile(CliContext& ctx, const std::string& file, const std::string& path) {
    RecoveryData data;
    if (const IoResult r = LoadRecoveryFile(path, data); !r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", Naming(path, r.Message).c_str());
        return 1;
    }
    RecoveryRestore restored;
    const UpdateResult u = UpdateDataFile(file, [&](TIdStore& store) {
        restored = RestoreRecovery(store, data);
        return restored.Changed > 0;
    });
    NoteSave(ctx, file, u.OtherVersions, u.BackupPath);
    if (!u.Ok()) {
        std::fprintf(ctx.Err, "%s\n", Naming(file, u.Message).c_str());
        return 1;
    }
    std::fprintf(ctx.Out, "recovered %d, conflicts %zu\n", restored.Changed,
                 restored.Conflicts.size());
    PrintConflicts(ctx, restored.Conflicts);
    return 0;
}

// Every sync tool's conflict copy of `file` merged in, and moved into its backup folder.
int MergeConflictCopiesOf(CliContext& ctx, const std::string& file, bool allowShrink) {
    // The file as the window has it: loaded whole, or told why not.
    DataDocument doc;
    doc.FileName = file;
    if (const LoadResult r = doc.Load(); r.Status != IoStatus::Ok) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(file, r).c_str());
        return 1;
    }
    const auto merges = doc.MergeConflictCopies(!allowShrink);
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
        if (m.ShrinkRefused) {
            PrintShrinkRefused(ctx, file, m.Copy, m.Merge.Deleted, m.RecordsHere);
            status = 1;
            continue;
        }
        NoteSave(ctx, file, m.OtherVersions, m.BackupPath);
        std::fprintf(ctx.Out, "merged %s\n", m.Copy.c_str());
        PrintBase(ctx, m.BasePath);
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
    bool allowShrink = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < ctx.Args.size(); ++i) {
        const std::string& a = ctx.Args[i];
        if (a == "--base") {
            if (i + 1 >= ctx.Args.size())
                return UsageError(ctx, "--base needs a file name");
            if (basePath)
                return UsageError(ctx, "--base given twice");
            basePath = ctx.Args[++i];
        } else if (a == "--allow-shrink") {
            allowShrink = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError(ctx, "unknown option '" + a + "'");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() == 1 && !basePath)
        return MergeConflictCopiesOf(ctx, files[0], allowShrink);
    if (files.size() != 2)
        return UsageError(ctx, files.size() < 2 ? "FILE and OTHER are needed"
                                                : "unexpected '" + files[2] + "'");
    const std::string& file = files[0];
    if (!basePath && LooksLikeRecovery(files[1]))
        return MergeRecoveryFile(ctx, file, files[1]);

    // FILE itself is read under the writers' lock, when the merge is made and saved.
    // OTHER is read in place, as a store: no second copy of its records.
    TIdStore theirs;
    if (const LoadResult r = LoadDataFile(files[1], theirs); !r.Ok()) {
        std::fprintf(ctx.Err, "%s\n", DataFileProblem(files[1], r).c_str());
        return 1;
    }
    MergeOptions options;
    options.RefuseShrink = !allowShrink;
    options.TheirsHash = HashFile(files[1]);
    options.TheirsPath = files[1];
    options.TheirsDataFile = files[1];
    // Where no base tells, the version changed last holds the newer values.
    {
        const FileStamp here = FileStamp::Of(file), there = FileStamp::Of(files[1]);
        options.TheirsNewer = std::tie(there.ModifiedSec, there.ModifiedNsec) >
                              std::tie(here.ModifiedSec, here.ModifiedNsec);
    }
    std::optional<std::vector<TIdRecord>> base;
    if (basePath) {
        base = LoadWhole(ctx, *basePath);
        if (!base)
            return 1;
    }
    const MergeUpdate u = MergeIntoDataFile(file, base ? &*base : nullptr, theirs, options);
    const MergeResult& m = u.Merge;
    NoteSave(ctx, file, u.OtherVersions, u.BackupPath);
    if (!u.Ok()) {
        std::fprintf(ctx.Err, "%s\n", Naming(file, u.Message).c_str());
        return 1;
    }
    if (u.ShrinkRefused) {
        PrintShrinkRefused(ctx, file, files[1], m.Deleted, u.RecordsHere);
        return 1;
    }
    PrintBase(ctx, basePath ? *basePath : u.BasePath);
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
