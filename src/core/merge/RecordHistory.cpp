#include "core/merge/RecordHistory.h"

#include "core/lineage/ContentHash.h"
#include "core/lineage/LineageRecords.h"
#include "core/merge/ConflictCopies.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/FileStamp.h"
#include "core/store/IdStore.h"
#include "core/text/CaseFold.h"
#include "core/text/Stamp.h"

#include <ctime>
#include <map>
#include <sys/stat.h>

namespace quorix {
namespace {

struct Placement {
    std::int64_t Time = 0; // microseconds since 1970
    std::string Writer;
};

// When and by whom each recorded version was first placed.
std::map<ContentHash, Placement> Placements(const std::string& file) {
    std::map<ContentHash, Placement> out;
    for (const LineageEntry& e : ReadAllLineage(file)) {
        auto [it, added] = out.emplace(e.Version, Placement{e.Time, e.Writer});
        if (!added && e.Time < it->second.Time)
            it->second = {e.Time, e.Writer};
    }
    return out;
}

Bytes TimeText(std::int64_t t) {
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm local{};
    ::localtime_r(&tt, &local);
    return FormatStamp(local);
}

} // namespace

std::vector<HistoryVersion> RecordHistory(const std::string& dataFile, BytesView id) {
    std::vector<std::string> paths;
    if (FileStamp::Of(dataFile).Exists)
        paths.push_back(dataFile);
    for (const BackupInfo& b : ListBackups(dataFile))
        paths.push_back(b.Path);
    for (std::string& moved : MovedConflictCopies(dataFile))
        paths.push_back(std::move(moved));
    const auto placed = Placements(dataFile);

    std::vector<HistoryVersion> out;
    for (const std::string& path : paths) {
        TIdStore store;
        if (!LoadDataFile(path, store).Ok())
            continue;
        HistoryVersion v;
        v.Path = path;
        v.Current = path == dataFile;
        v.Writer = "-";
        const auto hash = HashFile(path);
        if (const auto it = hash ? placed.find(*hash) : placed.end(); it != placed.end()) {
            v.When = TimeText(it->second.Time / 1000000); // recorded in microseconds
            v.Writer = it->second.Writer;
        } else if (struct stat st{}; ::stat(path.c_str(), &st) == 0) {
            v.When = TimeText(st.st_mtim.tv_sec);
        }
        for (int at = store.FindID(id); at >= 0 && at < store.Count(); ++at) {
            const TIdRecord& rec = store.IdAt(at)->Rec.Record();
            if (!EqualFolded(rec.ID(), id))
                break;
            v.Records.push_back(rec);
        }
        out.push_back(std::move(v));
    }
    return out;
}

} // namespace quorix
