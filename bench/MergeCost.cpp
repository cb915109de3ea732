// Time and peak memory of `quorixw-cli merge` with two files of 65,534 records, beside a
// process that only loads both files, measured in the same run (median of five runs each):
//   merge_cost [RUNS]
// Goals: the merge within 3 x the time of loading both, and within 2.5 x the two files'
// size in peak resident memory.
#include "BenchData.h"

#include "core/merge/RecordMerge.h"
#include "core/store/DataFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quorix;

namespace {

constexpr int kRecords = 65534;

struct Cost {
    double Seconds = 0;
    long PeakKb = 0;
};

Cost Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
    int status = 0;
    struct rusage use {};
    ::wait4(pid, &status, 0, &use);
    Cost c;
    c.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.PeakKb = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? use.ru_maxrss : -1;
    return c;
}

Cost LoadBoth(const std::string& a, const std::string& b) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        TIdStore one, two;
        const bool ok = LoadDataFile(a, one).Ok() && LoadDataFile(b, two).Ok();
        std::_Exit(ok ? 0 : 1);
    }
    return Finish(pid, start);
}

// What any merge must at least do: load both files and save one of them (written, synced).
Cost LoadBothSaveOne(const std::string& a, const std::string& b, const std::string& to) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        TIdStore one, two;
        const bool ok =
            LoadDataFile(a, one).Ok() && LoadDataFile(b, two).Ok() && SaveDataFile(to, one).Ok();
        std::_Exit(ok ? 0 : 1);
    }
    return Finish(pid, start);
}

Cost CliMerge(const std::string& file, const std::string& other) {
    std::vector<std::string> args{QUORIX_CLI, "merge", file, other};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, QUORIX_CLI, &fa, nullptr, argv.data(), environ) != 0)
        return {0, -1};
    posix_spawn_file_actions_destroy(&fa);
    return Finish(pid, start);
}

template <class T> T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorix-merge-cost-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ours = (dir / "ours.dat").string(), theirs = (dir / "theirs.dat").string();
    {
        TIdStore store;
        bench::FillStore(store, kRecords);
        SaveDataFile(ours, store);
        // The other machine: 1,000 memos changed, 50 records gone, 100 new ones.
        std::vector<TIdRecord> recs = StoreRecords(store);
        for (int i = 0; i < 1000; ++i)
            recs[static_cast<std::size_t>(i * 60)].Set(Field::Memo3, "changed there");
        recs.erase(recs.begin() + 100, recs.begin() + 150);
        for (int i = 0; i < 100; ++i) {
            TIdRecord r = bench::BenchRecord(i);
            r.Set(Field::ID, "ZZZ" + std::to_string(10000 + i));
            recs.push_back(r);
        }
        TIdStore other;
        LoadRecords(other, recs);
        SaveDataFile(theirs, other);
    }
    const double bytes =
        static_cast<double>(std::filesystem::file_size(ours) + std::filesystem::file_size(theirs));
    std::vector<double> loadTime, mergeTime, floorTime;
    std::vector<long> loadPeak, mergePeak;
    for (int run = 0; run < runs; ++run) {
        const Cost l = LoadBoth(ours, theirs);
        // Each merge starts from the same two files.
        const std::string file = (dir / "file.dat").string();
        std::filesystem::copy_file(ours, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(dir / "file.dat.backup");
        const Cost m = CliMerge(file, theirs);
        floorTime.push_back(LoadBothSaveOne(ours, theirs, (dir / "floor.dat").string()).Seconds);
        if (l.PeakKb < 0 || m.PeakKb < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        loadTime.push_back(l.Seconds);
        mergeTime.push_back(m.Seconds);
        loadPeak.push_back(l.PeakKb);
        mergePeak.push_back(m.PeakKb);
    }
    if (!std::getenv("QUORIX_KEEP_MERGE_FILES"))
        std::filesystem::remove_all(dir);
    else
        std::printf("files kept in %s\n", dir.c_str());
    const double lt = Median(loadTime), mt = Median(mergeTime);
    const double mp = static_cast<double>(Median(mergePeak)) * 1024.0;
    std::printf("files: 2 x %d records, %.1f MB together\n", kRecords, bytes / 1e6);
    std::printf("load both (baseline):  %7.3f s  peak %6.1f MB\n", lt,
                static_cast<double>(Median(loadPeak)) * 1024.0 / 1e6);
    std::printf("load both, save one:   %7.3f s  (what any merge must do)\n", Median(floorTime));
    std::printf("quorixw-cli merge:     %7.3f s  peak %6.1f MB\n", mt, mp / 1e6);
    std::printf("time   %.2f x the baseline (goal: at most 3 x)   %s\n", mt / lt,
                mt / lt <= 3.0 ? "ok" : "OVER");
    std::printf("memory %.2f x the files' size (goal: at most 2.5 x)   %s\n", mp / bytes,
                mp / bytes <= 2.5 ? "ok" : "OVER");
    return 0;
}
