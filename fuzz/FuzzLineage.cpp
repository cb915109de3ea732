// The lineage records' reader on arbitrary bytes: it takes what reads and skips the rest,
// never crashes. What it took is written back and read again to the same entries, and the
// nearest common ancestors of any two of them are found among the versions it names.
#include "FuzzCheck.h"
#include "core/lineage/LineageRecords.h"
#include "core/lineage/MergeBase.h"

#include <cstdint>
#include <set>
#include <string>

using namespace quorix;

namespace {

bool SameEntries(const std::vector<LineageEntry>& a, const std::vector<LineageEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Version != b[i].Version || a[i].Parents != b[i].Parents ||
            a[i].Time != b[i].Time || a[i].Writer != b[i].Writer || a[i].Placed != b[i].Placed ||
            a[i].Held.size() != b[i].Held.size())
            return false;
        for (std::size_t k = 0; k < a[i].Held.size(); ++k)
            if (a[i].Held[k].Version != b[i].Held[k].Version ||
                a[i].Held[k].Backup != b[i].Held[k].Backup)
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<LineageEntry> entries = ParseLineage(bytes);
    FUZZ_CHECK(entries.size() <= kLineageKept);
    for (const LineageEntry& e : entries)
        for (const HeldBytes& h : e.Held)
            FUZZ_CHECK(!h.Backup.empty() && h.Backup.find('/') == std::string::npos);
    FUZZ_CHECK(SameEntries(ParseLineage(LineageBytes(entries)), entries));
    if (entries.size() >= 2) {
        const LineageGraph g = BuildLineageGraph(entries);
        std::set<ContentHash> known;
        for (const auto& [h, parents] : g.Parents) {
            known.insert(h);
            known.insert(parents.begin(), parents.end());
        }
        const auto common = CommonAncestors(g, entries.front().Version, entries.back().Version);
        for (const ContentHash& h : common)
            FUZZ_CHECK(known.count(h));
    }
    return 0;
}
