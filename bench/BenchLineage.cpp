// What lineage costs: recording it in a save of a full data file (65,534 records) against
// the same save without it, and finding the base of a merge among 100 recorded versions.
#include "BenchData.h"
#include "BenchRatio.h"
#include "core/lineage/MergeBase.h"
#include "core/merge/RecordMerge.h"
#include "core/store/SaveRound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace quorix::bench {
namespace {

// A folder of its own for the run, removed at the end.
struct Folder {
    Folder() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quorix-bench-XXXXXX").string();
        Path = ::mkdtemp(tmpl.data());
        ::setenv("XDG_STATE_HOME", (Path + "/state").c_str(), 1);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    std::string Path;
};

void Save(benchmark::State& state, bool lineage) {
    Folder dir;
    TIdStore store;
    FillStore(store, 65534);
    const std::vector<TIdRecord> records = StoreRecords(store);
    const std::string path = dir.Path + "/IDHANDLE.DAT";
    SetLineageOffForTesting(!lineage);
    FileStamp expected = SaveOverVersion(path, records, {}).Placed;
    for (auto _ : state) {
        const SaveRoundResult r = SaveOverVersion(path, records, expected);
        if (!r.Ok())
            state.SkipWithError(r.Message.c_str());
        expected = r.Placed;
    }
    SetLineageOffForTesting(false);
}

void SaveBaseline(benchmark::State& state) {
    Save(state, false);
}
BENCHMARK(SaveBaseline)->Name("LineageSave/baseline")->Unit(benchmark::kMillisecond);

void SaveWithLineage(benchmark::State& state) {
    Save(state, true);
}
BENCHMARK(SaveWithLineage)->Name("LineageSave/recorded")->Unit(benchmark::kMillisecond);

// The same two saves taken in turns, so that a busy machine slows both alike, the first of
// each turn changing from turn to turn (a save pays for the write-back of the one before
// it): the counter "ratio" is the median over the turns of the time with lineage over the
// time without.
void SavesInTurns(benchmark::State& state) {
    Folder dir;
    TIdStore store;
    FillStore(store, 65534);
    const std::vector<TIdRecord> records = StoreRecords(store);
    // A file for each: a save's parent is the one before it, as in steady use.
    const std::string paths[2] = {dir.Path + "/WITHOUT.DAT", dir.Path + "/WITH.DAT"};
    FileStamp expected[2];
    for (int i = 0; i < 2; ++i) {
        SetLineageOffForTesting(i == 0);
        expected[i] = SaveOverVersion(paths[i], records, {}).Placed;
        expected[i] = SaveOverVersion(paths[i], records, expected[i]).Placed;
    }
    std::vector<double> ratios;
    int turn = 0;
    for (auto _ : state) {
        double took[2] = {0, 0};
        for (const int k : {0, 1}) {
            const int i = (turn + k) % 2;
            SetLineageOffForTesting(i == 0);
            const auto start = std::chrono::steady_clock::now();
            const SaveRoundResult r = SaveOverVersion(paths[i], records, expected[i]);
            took[i] =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            expected[i] = r.Placed;
        }
        ++turn;
        if (took[0] > 0)
            ratios.push_back(took[1] / took[0]);
    }
    SetLineageOffForTesting(false);
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(SavesInTurns)
    ->Name("LineageSaveInTurns/both")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(16);

// The hash alone over a full data file's bytes, beside copying them.
std::string FullFileBytes() {
    std::string bytes(65535u * 651u, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    return bytes;
}

void CopyBytes(benchmark::State& state) {
    const std::string bytes = FullFileBytes();
    std::string to(bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(to.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(CopyBytes)->Name("LineageHash/baseline")->Unit(benchmark::kMillisecond);

void HashFullFile(benchmark::State& state) {
    const std::string bytes = FullFileBytes();
    for (auto _ : state) {
        // In pieces of a record, as a save writes them.
        ContentHasher h;
        for (std::size_t at = 0; at < bytes.size(); at += 651)
            h.Update(bytes.data() + at, 651);
        benchmark::DoNotOptimize(h.Finish());
    }
}
BENCHMARK(HashFullFile)->Name("LineageHash/hash")->Unit(benchmark::kMillisecond);

// 100 versions by three writers: a shared start, then each writer's own saves with merges
// of the others' every few versions; the base of two writers' newest versions is found.
void FindBase(benchmark::State& state) {
    Folder dir;
    const std::string path = dir.Path + "/IDHANDLE.DAT";
    std::filesystem::create_directories(path + ".backup");
    const char* writers[] = {"0000000000000001", "0000000000000002", "0000000000000003"};
    std::vector<ContentHash> head(3);
    auto hash = [](int n) { return HashBytes("version " + std::to_string(n)); };
    for (int v = 0; v < 100; ++v) {
        const int w = v % 3;
        LineageEntry e;
        e.Version = hash(v);
        if (v > 0)
            e.Parents.push_back(v < 3 ? hash(0) : head[static_cast<std::size_t>(w)]);
        if (v % 7 == 0 && v > 3)
            e.Parents.push_back(head[static_cast<std::size_t>((w + 1) % 3)]);
        e.Time = 1700000000 + v;
        e.Writer = writers[w];
        e.Held.push_back({e.Parents.empty() ? e.Version : e.Parents[0],
                          "IDHANDLE.DAT.20250101-000000." + std::to_string(v)});
        head[static_cast<std::size_t>(w)] = e.Version;
        RecordLineage(path, path + ".backup", e);
    }
    for (auto _ : state) {
        const LineageGraph g = BuildLineageGraph(ReadAllLineage(path));
        auto common = CommonAncestors(g, head[0], head[1]);
        benchmark::DoNotOptimize(common);
        if (common.empty())
            state.SkipWithError("no common version");
    }
}
BENCHMARK(FindBase)->Name("LineageBase/find")->Unit(benchmark::kMillisecond);

const bool kGoals = [] {
    RegisterGoal("LineageSave/recorded", 1.05);
    RegisterGoal("LineageBase/find", 0, 50e6);
    RegisterGoal("LineageHash/hash", 4.0); // a memory copy's time, a few times over
    return true;
}();

} // namespace
} // namespace quorix::bench
