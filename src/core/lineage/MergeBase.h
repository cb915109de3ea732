#pragma once
// The base of a three-way merge: the nearest common ancestor of the two versions through
// every writer's lineage records (as `git merge-base` finds it), its bytes taken from any
// backup known to hold them (either machine's: backups travel with the folder) or from a
// file the caller names. Of several nearest ancestors the one nearest both sides is taken;
// one whose bytes are nowhere is passed over for the next nearest that has them.
#include "core/lineage/LineageRecords.h"
#include "core/store/IdRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorix {

// Each recorded placement of a version is a node of its own, as a commit is: the same bytes
// placed again later (a record added, then deleted) are another node, whose parents are the
// placements that were the latest of their hashes when it was made. A hash that no
// placement records (a version written before lineage) is a node of its own too.
struct LineageGraph {
    std::map<ContentHash, std::vector<ContentHash>> Parents; // by hash, of every placement
    std::map<ContentHash, std::vector<std::string>> Backups; // names within a backup folder
    struct Node {
        ContentHash Version;
        std::vector<std::size_t> Parents;
    };
    std::vector<Node> Nodes;
    std::map<ContentHash, std::size_t> Latest; // the node of each hash as it is now
};

LineageGraph BuildLineageGraph(const std::vector<LineageEntry>& entries);

// The common ancestors of the versions `a` and `b` as they are now (their latest placements;
// each counts as its own ancestor), nearest first: those that are no ancestor of another
// common one first, each group by the sum of the distances; each hash once.
std::vector<ContentHash> CommonAncestors(const LineageGraph& graph, const ContentHash& a,
                                         const ContentHash& b);

struct BaseVersion {
    bool Found = false;
    ContentHash Hash;
    std::string Path; // the file its bytes were read from
    std::vector<TIdRecord> Records;
};

// Files whose bytes are known by hash without lineage (the two sides of the merge).
using KnownFiles = std::vector<std::pair<ContentHash, std::string>>;

// The base for merging the versions `ours` and `theirs` of `dataFile`; Found false when
// lineage knows no common version whose bytes can be had. `alsoOf`: another copy of the data
// file (under another name or folder) whose lineage records and backups count too.
BaseVersion FindMergeBase(const std::string& dataFile, const ContentHash& ours,
                          const ContentHash& theirs, const KnownFiles& known = {},
                          const std::string& alsoOf = {});

// The same, over records already read; the bytes are looked for in the backup folders of
// each of `dataFiles`.
BaseVersion FindMergeBase(const std::vector<std::string>& dataFiles,
                          const std::vector<LineageEntry>& entries, const ContentHash& ours,
                          const ContentHash& theirs, const KnownFiles& known = {});

// The hash of the file at `path`, a version of `dataFile` whose stamp is `stamp`: from this
// writer's own records when it placed that very file, else by reading it. Nothing when it
// cannot be read.
std::optional<ContentHash> VersionHashOf(const std::string& dataFile, const std::string& path,
                                         const FileStamp& stamp);

// Reads a version's records when its bytes hash to `hash`.
std::optional<std::vector<TIdRecord>> LoadVersion(const std::string& path, const ContentHash& hash);

} // namespace quorix
