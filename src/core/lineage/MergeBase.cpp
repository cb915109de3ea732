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

std::map<std::size_t, int> Distances(const LineageGraph& g, std::size_t from) {
    std::map<std::size_t, int> dist{{from, 0}};
    std::deque<std::size_t> queue{from};
    while (!queue.empty()) {
        const std::size_t n = queue.front();
        queue.pop_front();
        for (const std::size_t p : g.Nodes[n].Parents)
            if (dist.emplace(p, dist[n] + 1).second)
                queue.push_back(p);
    }
    return dist;
}

} // namespace

LineageGraph BuildLineageGraph(const std::vector<LineageEntry>& entries) {
    LineageGraph g;
    // Placements in the order they were made (each writer's file is in its order already).
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return entries[x].Time < entries[y].Time;
    });
    auto nodeOf = [&](const ContentHash& h) {
        if (const auto it = g.Latest.find(h); it != g.Latest.end())
            return it->second;
        g.Nodes.push_back({h, {}});
        return g.Latest[h] = g.Nodes.size() - 1;
    };
    for (const std::size_t i : order) {
        const LineageEntry& e = entries[i];
        LineageGraph::Node node{e.Version, {}};
        auto& parents = g.Parents[e.Version];
        for (const ContentHash& p : e.Parents) {
            if (p == e.Version)
                continue;
            node.Parents.push_back(nodeOf(p));
            if (std::find(parents.begin(), parents.end(), p) == parents.end())
                parents.push_back(p);
        }
        g.Nodes.push_back(std::move(node));
        g.Latest[e.Version] = g.Nodes.size() - 1;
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
    const auto ia = g.Latest.find(a), ib = g.Latest.find(b);
    if (ia == g.Latest.end() || ib == g.Latest.end())
        return a == b ? std::vector<ContentHash>{a} : std::vector<ContentHash>{};
    const auto da = Distances(g, ia->second), db = Distances(g, ib->second);
    struct Candidate {
        std::size_t Node;
        int Distance;
        bool Lowest;
    };
    std::vector<Candidate> common;
    for (const auto& [n, d] : da)
        if (const auto it = db.find(n); it != db.end())
            common.push_back({n, d + it->second, true});
    // A common ancestor that another one descends from is no nearest one: everything above
    // the common ones' parents is passed over. (A placement names only earlier ones as its
    // parents: there are no cycles.)
    std::set<std::size_t> above;
    std::deque<std::size_t> queue;
    for (const Candidate& c : common)
        for (const std::size_t p : g.Nodes[c.Node].Parents)
            if (above.insert(p).second)
                queue.push_back(p);
    while (!queue.empty()) {
        const std::size_t n = queue.front();
        queue.pop_front();
        for (const std::size_t p : g.Nodes[n].Parents)
            if (above.insert(p).second)
                queue.push_back(p);
    }
    for (Candidate& c : common)
        c.Lowest = !above.count(c.Node);
    std::stable_sort(common.begin(), common.end(), [](const Candidate& x, const Candidate& y) {
        if (x.Lowest != y.Lowest)
            return x.Lowest;
        return x.Distance < y.Distance;
    });
    std::vector<ContentHash> out;
    std::set<ContentHash> seen;
    for (const Candidate& c : common)
        if (seen.insert(g.Nodes[c.Node].Version).second)
            out.push_back(g.Nodes[c.Node].Version);
    return out;
}

std::optional<std::vector<TIdRecord>> LoadVersion(const std::string& path,
                                                  const ContentHash& hash) {
    std::string bytes;
    bool tooLarge = false;
    if (!ReadRegularFile(path, kLargestVersion, bytes, tooLarge))
        return std::nullopt;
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
