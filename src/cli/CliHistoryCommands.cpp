// history: a record's values in every kept version of the data file (the file itself, its
// backups and the conflict copies moved among them), each with the version's time and writer.
#include "cli/CliCommands.h"
#include "core/lineage/MergeBase.h"
#include "core/merge/ConflictCopies.h"
#include "core/store/Backups.h"
#include "core/store/PathParts.h"
#include "core/text/CaseFold.h"
#include "core/text/Stamp.h"

#include <map>
#include <string>
#include <sys/stat.h>

namespace quorix::cli {
namespace {

struct VersionInfo {
    std::int64_t Time = 0;
    std::string Writer;
};

// When and by whom each recorded version was placed (its first record).
std::map<ContentHash, VersionInfo> Placements(const std::string& file) {
    std::map<ContentHash, VersionInfo> out;
    for (const LineageEntry& e : ReadAllLineage(file)) {
        auto [it, added] = out.emplace(e.Version, VersionInfo{e.Time, e.Writer});
        if (!added && e.Time < it->second.Time)
            it->second = {e.Time, e.Writer};
    }
    return out;
}

std::string TimeText(std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    ::localtime_r(&tt, &local);
    return FormatStamp(local);
}

} // namespace

int RunHistory(CliContext& ctx) {
    if (ctx.Args.size() != 1)
        return UsageError(ctx, ctx.Args.empty() ? "an ID is needed" : "one ID only");
    Bytes id;
    if (!IdArgument(ctx, ctx.Args[0], id))
        return 1;
    const std::string& file = ctx.DataFile;
    std::vector<std::string> versions;
    if (FileStamp::Of(file).Exists)
        versions.push_back(file);
    for (const BackupInfo& b : ListBackups(file))
        versions.push_back(b.Path);
    for (std::string& moved : MovedConflictCopies(file))
        versions.push_back(std::move(moved));
    const auto placed = Placements(file);

    bool found = false;
    for (const std::string& path : versions) {
        TIdStore store;
        if (!LoadDataFile(path, store).Ok())
            continue;
        // The version's time and writer as lineage recorded them; else the file's own time.
        std::string when, who = "-";
        const auto hash = HashFile(path);
        if (const auto it = hash ? placed.find(*hash) : placed.end(); it != placed.end()) {
            when = TimeText(it->second.Time / 1000000);
            who = it->second.Writer;
        } else if (struct stat st{}; ::stat(path.c_str(), &st) == 0) {
            when = TimeText(st.st_mtim.tv_sec);
        }
        const std::string head = when + "\t" + who + "\t" +
                                 (path == file ? std::string("current") : NameOf(path)) + "\t";
        bool here = false;
        for (int at = store.FindID(id); at >= 0 && at < store.Count(); ++at) {
            const TIdRecord& rec = store.IdAt(at)->Rec.Record();
            if (!EqualFolded(rec.ID(), id))
                break;
            const std::string line = head + RecordLine(ctx, rec);
            std::fwrite(line.data(), 1, line.size(), ctx.Out);
            here = found = true;
        }
        if (!here) {
            const std::string line = head + "absent\n";
            std::fwrite(line.data(), 1, line.size(), ctx.Out);
        }
    }
    if (!found) {
        std::fprintf(ctx.Err, "ID[%s]はどの版にもありません。\n", ctx.Args[0].c_str());
        return 1;
    }
    return 0;
}

} // namespace quorix::cli
