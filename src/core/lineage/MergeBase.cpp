#include "core/lineage/MergeBase.h"

#include "core/lineage/WriterId.h"
#include "core/merge/RecordMerge.h"
#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/store/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <set>
#include <unistd.h>

namespace quorix {
namespace {

// A data file of the most records this program keeps, and a little more.
constexpr std::size_t kLargestVersion = 48u << 20;

std::map<ContentHash, int> Distances(const LineageGraph& g, const ContentHash& from) {
    std::map<ContentHash, int> dist{{from, 0}};
    std::deque<ContentHash> queue{from};
    while (!queue.empty()) {
        const ContentHash h = queue.front();
        queue.pop_front();
        const auto it = g.Parents.find(h);
        if (it == g.Parents.end())
            continue;
        for (const ContentHash& p : it->second)
            if (dist.emplace(p, dist[h] + 1).second)
                queue.push_back(p);
    }
    return dist;
}

} // namespace

LineageGraph BuildLineageGraph(const std::vector<LineageEntry>& entries) {
    LineageGraph g;
    for (const LineageEntry& e : entries) {
        auto& parents = g.Parents[e.Version];
        for (const ContentHash& p : e.Parents)
            if (p != e.Version && std::find(parents.begin(), parents.end(), p) == parents.end())
                parents.push_back(p);
        for (const HeldBytes& h : e.Held) {
            auto& names = g.Backups[h.Version];
            if (std::find(names.begin(), names.end(), h.Backup) == names.end())
                names.push_back(h.Backup);
        }
    }
    return g;
}

std::vector<ContentHash> CommonAncestors(const LineageGraph& g, const ContentHash& a,
                                         const ContentHash& b) {
    const auto da = Distances(g, a), db = Distances(g, b);
    struct Candidate {
        ContentHash Hash;
        int Distance;
        bool Lowest;
    };
    std::vector<Candidate> common;
    for (const auto& [h, d] : da)
        if (const auto it = db.find(h); it != db.end())
            common.push_back({h, d + it->second, true});
    // A common ancestor that another one descends from is no nearest one: everything above
    // the common ones' parents is passed over. (Versions put back by a restore make cycles;
    // where every common one is above another, the distances alone order them.)
    std::set<ContentHash> above;
    std::deque<ContentHash> queue;
    for (const Candidate& c : common)
        if (const auto it = g.Parents.find(c.Hash); it != g.Parents.end())
            for (const ContentHash& p : it->second)
                if (above.insert(p).second)
                    queue.push_back(p);
    while (!queue.empty()) {
        const ContentHash h = queue.front();
        queue.pop_front();
        if (const auto it = g.Parents.find(h); it != g.Parents.end())
            for (const ContentHash& p : it->second)
                if (above.insert(p).second)
                    queue.push_back(p);
    }
    for (Candidate& c : common)
        c.Lowest = !above.count(c.Hash);
    std::stable_sort(common.begin(), common.end(), [](const Candidate& x, const Candidate& y) {
        if (x.Lowest != y.Lowest)
            return x.Lowest;
        return x.Distance < y.Distance;
    });
    std::vector<ContentHash> out;
    out.reserve(common.size());
    for (const Candidate& c : common)
        out.push_back(c.Hash);
    return out;
}

std::optional<std::vector<TIdRecord>> LoadVersion(const std::string& path,
                                                  const ContentHash& hash) {
    int fd = -1;
    if (OpenRegularFile(path, fd) != 0)
        return std::nullopt;
    std::string bytes;
    char buf[1 << 16];
    bool tooLarge = false;
    for (;;) {
        const ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(got));
        if (bytes.size() > kLargestVersion) {
            tooLarge = true;
            break;
        }
    }
    ::close(fd);
    if (tooLarge || HashBytes(bytes) != hash)
        return std::nullopt;
    MemorySource src(bytes);
    TIdStore store;
    if (!ReadDataFile(src, path, store).Ok())
        return std::nullopt;
    return StoreRecords(store);
}

BaseVersion FindMergeBase(const std::vector<std::string>& dataFiles,
                          const std::vector<LineageEntry>& entries, const ContentHash& ours,
                          const ContentHash& theirs, const KnownFiles& known) {
    BaseVersion base;
    const LineageGraph g = BuildLineageGraph(entries);
    std::vector<std::string> folders;
    for (const std::string& f : dataFiles) {
        folders.push_back(BackupFolder(f));
        folders.push_back(StateBackupFolder(f));
    }
    for (const ContentHash& h : CommonAncestors(g, ours, theirs)) {
        std::vector<std::string> paths;
        for (const auto& [kh, path] : known)
            if (kh == h)
                paths.push_back(path);
        if (const auto it = g.Backups.find(h); it != g.Backups.end())
            for (const std::string& name : it->second)
                for (const std::string& folder : folders)
                    paths.push_back(folder + "/" + name);
        for (const std::string& path : paths) {
            if (auto records = LoadVersion(path, h)) {
                base.Found = true;
                base.Hash = h;
                base.Path = path;
                base.Records = std::move(*records);
                return base;
            }
        }
    }
    return base;
}

BaseVersion FindMergeBase(const std::string& dataFile, const ContentHash& ours,
                          const ContentHash& theirs, const KnownFiles& known,
                          const std::string& alsoOf) {
    std::vector<std::string> files{dataFile};
    std::vector<LineageEntry> entries = ReadAllLineage(dataFile);
    if (!alsoOf.empty() && alsoOf != dataFile) {
        files.push_back(alsoOf);
        for (LineageEntry& e : ReadAllLineage(alsoOf))
            entries.push_back(std::move(e));
    }
    return FindMergeBase(files, entries, ours, theirs, known);
}

std::optional<ContentHash> VersionHashOf(const std::string& dataFile, const std::string& path,
                                         const FileStamp& stamp) {
    if (stamp.Exists)
        if (const std::string writer = WriterId(); !writer.empty()) {
            const auto own = ReadOwnLineage(dataFile, writer);
            for (auto it = own.rbegin(); it != own.rend(); ++it)
                if (it->Placed == stamp)
                    return it->Version;
        }
    return HashFile(path);
}

} // namespace quorix
