// Loading, saving, Find ID and Insert with 65,534 records.
#include "BenchData.h"
#include "BenchRatio.h"

#include "core/store/Backups.h"
#include "core/store/DataFile.h"
#include "core/text/CaseFold.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace quorix::bench {
namespace {

constexpr int kRecords = 65534;

const std::string& DataPath() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("quorix-bench-" + std::to_string(::getpid()) + ".dat");
        TIdStore store;
        FillStore(store, kRecords);
        SaveDataFile(p.string(), store);
        return p.string();
    }();
    return path;
}

void ReadFileBaseline(benchmark::State& state) {
    const std::string& path = DataPath();
    for (auto _ : state) {
        // Reading a file into memory: the memory is new each time, as it is for a load.
        const std::size_t size = std::filesystem::file_size(path);
        std::unique_ptr<char[]> buf(new char[size]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t r = ::read(fd, buf.get() + got, size - got);
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buf.get());
    }
}
BENCHMARK(ReadFileBaseline)->Name("Load/baseline")->Unit(benchmark::kMillisecond);

void LoadData(benchmark::State& state) {
    const std::string& path = DataPath();
    for (auto _ : state) {
        TIdStore store;
        LoadDataFile(path, store);
        benchmark::DoNotOptimize(store.Count());
    }
}
BENCHMARK(LoadData)->Name("Load/quorix")->Unit(benchmark::kMillisecond);

void WriteSyncBaseline(benchmark::State& state) {
    const std::string path = DataPath() + ".base";
    std::vector<char> bytes(TIdRecord::kSize * (kRecords + 1), 'x');
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (w <= 0)
                break;
            done += static_cast<std::size_t>(w);
        }
        ::fsync(fd);
        ::close(fd);
    }
    std::remove(path.c_str());
}
BENCHMARK(WriteSyncBaseline)->Name("Save/baseline")->Unit(benchmark::kMillisecond);

void SaveData(benchmark::State& state) {
    TIdStore store;
    FillStore(store, kRecords);
    const std::string path = DataPath() + ".save";
    for (auto _ : state)
        SaveDataFile(path, store);
    std::remove(path.c_str());
}
BENCHMARK(SaveData)->Name("Save/quorix")->Unit(benchmark::kMillisecond);

// A save that keeps the version it replaces as a backup, against the same save without one.
// Each save changes one record's stamp, so every save has a new version to keep.
void SaveBackupBaseline(benchmark::State& state) {
    TIdStore store;
    FillStore(store, kRecords);
    const std::string path = DataPath() + ".plain";
    int i = 0;
    for (auto _ : state) {
        store.RecordAt(i % kRecords).SetLastPick("2026/12/16 " + std::to_string(i));
        ++i;
        SaveDataFile(path, store);
    }
    std::remove(path.c_str());
}
BENCHMARK(SaveBackupBaseline)->Name("SaveBackup/baseline")->Unit(benchmark::kMillisecond);

void SaveWithBackup(benchmark::State& state) {
    TIdStore store;
    FillStore(store, kRecords);
    const std::string path = DataPath() + ".kept";
    SaveDataFile(path, store);
    int i = 0;
    for (auto _ : state) {
        store.RecordAt(i % kRecords).SetLastPick("2026/12/16 " + std::to_string(i));
        ++i;
        SaveDataFileWithBackup(path, store);
    }
    std::error_code ec;
    std::filesystem::remove_all(BackupFolder(path), ec);
    std::remove(path.c_str());
}
BENCHMARK(SaveWithBackup)->Name("SaveBackup/quorix")->Unit(benchmark::kMillisecond);

void FindId(benchmark::State& state) {
    TIdStore store;
    FillStore(store, kRecords);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.FindID(BenchId((i % kRecords) * 7 + 3)));
        ++i;
    }
}
BENCHMARK(FindId)->Name("Store/FindID");

void InsertRemove(benchmark::State& state) {
    TIdStore store;
    FillStore(store, kRecords - 1);
    TIdRecord rec = BenchRecord(kRecords / 2);
    rec.Set(Field::ID, "MMM55555");
    for (auto _ : state) {
        const int pos = store.Insert(rec);
        state.PauseTiming();
        store.Remove(pos);
        state.ResumeTiming();
    }
}
BENCHMARK(InsertRemove)->Name("Store/Insert");

// The handle order of a load, where handles are alike in their first bytes as members'
// handles often are (a katakana word and a number), against the plain stable sort by folded
// comparison of the same records.
void FillAlikeHandles(TIdStore& store) {
    store.BeginLoad();
    for (int i = 0; i < kRecords; ++i) {
        TIdRecord rec = BenchRecord(i);
        char handle[16];
        std::snprintf(handle, sizeof handle, "\xCA\xDD\xC4\xDE\xD9%05d", (i * 7919) % 100000);
        rec.Set(Field::Handle, handle);
        store.AppendLoaded(rec);
    }
    store.FinishLoad();
}

void HandleOrderBaseline(benchmark::State& state) {
    TIdStore store;
    FillAlikeHandles(store);
    std::vector<const TIdNode*> nodes;
    for (auto _ : state) {
        state.PauseTiming();
        nodes.clear();
        for (int i = 0; i < store.Count(); ++i)
            nodes.push_back(store.IdAt(i));
        state.ResumeTiming();
        std::stable_sort(nodes.begin(), nodes.end(), [](const TIdNode* a, const TIdNode* b) {
            return CompareFolded(a->Rec.Handle(), b->Rec.Handle()) < 0;
        });
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(HandleOrderBaseline)->Name("HandleOrder/baseline")->Unit(benchmark::kMillisecond);

void HandleOrder(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<TIdStore>();
        FillAlikeHandles(*store);
        state.ResumeTiming();
        store->BuildHandleOrder();
        benchmark::DoNotOptimize(store->HandleAt(0));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(HandleOrder)->Name("HandleOrder/quorix")->Unit(benchmark::kMillisecond);

struct Goals {
    Goals() {
        RegisterGoal("Load/quorix", 2.0);
        RegisterGoal("Save/quorix", 2.0);
        // The backup is the replaced file itself (a link), no copy.
        RegisterGoal("SaveBackup/quorix", 1.5);
        // Sorted beside the start-up read: no slower than the plain sort.
        RegisterGoal("HandleOrder/quorix", 1.0);
        RegisterGoal("Store/FindID", 0, 1000);
        RegisterGoal("Store/Insert", 0, 1'000'000);
    }
} goals;

struct Cleanup {
    ~Cleanup() { std::remove(DataPath().c_str()); }
};

} // namespace
} // namespace quorix::bench
