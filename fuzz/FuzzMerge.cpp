// The merge of three arbitrary data files: a flag byte (bit 0: a base is given), the lengths
// of the base and of ours (two bytes each, little-endian), then the three files' bytes.
// Ours is also merged with a copy of itself cut at a record boundary (the flag byte's upper
// bits choose where), as a sync tool or a full disk leaves one: nothing goes unlisted.
#include "FuzzCheck.h"
#include "core/merge/RecordMerge.h"
#include "core/store/DataFile.h"
#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

using namespace quorix;

namespace {

std::vector<TIdRecord> Load(std::string_view bytes) {
    MemorySource src(bytes);
    TIdStore store;
    (void)ReadDataFile(src, "fuzz.dat", store);
    return StoreRecords(store);
}

std::map<Bytes, std::size_t> CountIds(const std::vector<TIdRecord>& v) {
    std::map<Bytes, std::size_t> n;
    for (const auto& r : v)
        ++n[FoldCase(r.ID())];
    return n;
}

void CheckUnchanged(const std::vector<TIdRecord>* base, const std::vector<TIdRecord>& recs) {
    const MergeResult m = MergeRecords(base, recs, recs);
    FUZZ_CHECK(m.Records.size() == recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i)
        FUZZ_CHECK(m.Records[i].Bytes == recs[i].Bytes);
    FUZZ_CHECK(m.Conflicts.empty());
    FUZZ_CHECK(m.Added == 0 && m.Deleted == 0 && m.Merged == 0);
}

std::map<Bytes, std::size_t> CountIdList(const std::vector<Bytes>& ids) {
    std::map<Bytes, std::size_t> n;
    for (const auto& id : ids)
        ++n[FoldCase(id)];
    return n;
}

// Ours merged (base: itself) with the copy of its file cut after `keep` % (n + 1) records:
// the cut records are exactly the ones listed as removed, and the rest stay as they were.
void CheckCutCopy(const std::vector<TIdRecord>& recs, unsigned keep) {
    TIdStore store;
    LoadRecords(store, recs);
    StringSink sink;
    FUZZ_CHECK(WriteDataFile(sink, store).Ok());
    const std::size_t kept = keep % (recs.size() + 1);
    const std::string cutBytes = sink.Bytes().substr(0, (kept + 1) * TIdRecord::kSize);
    const auto cut = Load(cutBytes);
    FUZZ_CHECK(cut.size() == kept);
    const MergeResult m = MergeRecords(&recs, recs, cut);
    FUZZ_CHECK(m.Records.size() == kept);
    FUZZ_CHECK(m.Removed.size() == recs.size() - kept);
    FUZZ_CHECK(m.Conflicts.empty() && m.Added == 0 && m.Merged == 0);
    for (std::size_t i = 0; i < kept; ++i)
        FUZZ_CHECK(m.Records[i].Bytes == recs[i].Bytes);
    for (std::size_t i = kept; i < recs.size(); ++i)
        FUZZ_CHECK(FoldCase(m.Removed[i - kept]) == FoldCase(recs[i].ID()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const bool withBase = data[0] & 1;
    std::size_t baseLen = data[1] | (data[2] << 8), oursLen = data[3] | (data[4] << 8);
    std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);
    baseLen = std::min(baseLen, rest.size());
    const auto baseBytes = rest.substr(0, baseLen);
    rest.remove_prefix(baseLen);
    oursLen = std::min(oursLen, rest.size());
    const auto oursBytes = rest.substr(0, oursLen);
    rest.remove_prefix(oursLen);

    const auto base = Load(baseBytes), ours = Load(oursBytes), theirs = Load(rest);
    const MergeResult m = MergeRecords(withBase ? &base : nullptr, ours, theirs);

    // The result saves and loads back as it is.
    TIdStore merged;
    LoadRecords(merged, m.Records);
    StringSink sink;
    FUZZ_CHECK(WriteDataFile(sink, merged).Ok());
    MemorySource back(sink.Bytes());
    TIdStore reloaded;
    FUZZ_CHECK(ReadDataFile(back, "merged.dat", reloaded).Ok());
    FUZZ_CHECK(reloaded.Count() == static_cast<int>(m.Records.size()));
    for (int i = 0; i < reloaded.Count(); ++i)
        FUZZ_CHECK(reloaded.RecordAt(i).Record().Bytes ==
                   m.Records[static_cast<std::size_t>(i)].Bytes);

    // Every ID the rules keep is there: without a base all of either side; with one, at
    // least every record that the base did not hold.
    const auto got = CountIds(m.Records), o = CountIds(ours), t = CountIds(theirs),
               b = CountIds(base);
    auto count = [](const std::map<Bytes, std::size_t>& m, const Bytes& id) {
        const auto it = m.find(id);
        return it == m.end() ? std::size_t{0} : it->second;
    };
    for (const auto* side : {&o, &t})
        for (const auto& [id, n] : *side) {
            const std::size_t have = count(got, id);
            FUZZ_CHECK(have + (withBase ? count(b, id) : 0) >= n);
            if (!withBase)
                FUZZ_CHECK(have == std::max(count(o, id), count(t, id)));
        }
    for (const auto& [id, n] : got)
        FUZZ_CHECK(o.count(id) || t.count(id));
    FUZZ_CHECK(m.Conflicts.size() <= m.Records.size());

    // Every record of ours that the result lacks is listed as removed.
    FUZZ_CHECK(m.Removed.size() == static_cast<std::size_t>(m.Deleted));
    const auto removed = CountIdList(m.Removed);
    for (const auto& [id, n] : o)
        FUZZ_CHECK(count(got, id) + count(removed, id) >= n);

    CheckCutCopy(ours, data[0] >> 1);

    // A file merged with itself changes nothing.
    CheckUnchanged(nullptr, ours);
    CheckUnchanged(&ours, ours);
    return 0;
}
