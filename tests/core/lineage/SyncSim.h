#pragma once
// Machines that share one data folder through a simulated sync tool, for tests of merges
// across machines. Each machine has a folder of its own (the synced copy) and a state folder
// of its own (its writer id, as a HOME of its own would give it). The sync tool follows the
// rules of the common one: each file carries a version vector; a file changed on one side
// only is carried over (a deletion too); a file changed on both sides keeps the newer one
// (by modification time) under its name and the older becomes a conflict copy
// "NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT" beside it on the side that loses; a
// deletion loses to a change. Modification times are carried with the files.
#include "core/merge/ConflictCopies.h"
#include "core/merge/DataFileUpdate.h"
#include "core/text/Stamp.h"

#include "TestSupport.h"

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace quorix::test {

// A clock that moves one second on at every look, so that backups of different saves never
// share a name's time.
class SteppingClock : public Clock {
public:
    std::tm Now() const override {
        std::time_t t = FStart + FTicks++;
        std::tm out{};
        ::gmtime_r(&t, &out);
        return out;
    }

private:
    std::time_t FStart = 1767225600; // 2026-01-01
    mutable std::time_t FTicks = 0;
};

class SyncSim {
public:
    struct Machine {
        std::string Name; // letters and digits: the device name of its conflict copies
        std::string Folder, State;
        std::string DataFile() const { return Folder + "/IDHANDLE.DAT"; }
    };

    explicit SyncSim(const std::vector<std::string>& names) {
        for (const std::string& n : names) {
            Machine m{n, FDir.File(n), FDir.File(n + "-state")};
            std::filesystem::create_directories(m.Folder);
            std::filesystem::create_directories(m.State);
            FMachines.push_back(m);
            FFiles.emplace_back();
        }
    }

    Machine& At(std::size_t i) { return FMachines[i]; }
    const Machine& At(std::size_t i) const { return FMachines[i]; }
    std::size_t Count() const { return FMachines.size(); }

    // Runs `f` as machine i (its state folder in use).
    template <typename F> auto As(std::size_t i, F&& f) {
        EnvVar state("XDG_STATE_HOME", FMachines[i].State);
        return f(FMachines[i]);
    }

    // Changes machine i's data file as a writer there does.
    bool Edit(std::size_t i, const StoreChange& change) {
        return As(i, [&](Machine& m) {
            UpdateOptions o;
            o.CreateIfMissing = true;
            return UpdateDataFile(m.DataFile(), change, o).Ok();
        });
    }

    // What the program does on machine i when it sees conflict copies: merges them in.
    std::vector<ConflictMerge> Settle(std::size_t i) {
        return As(i, [&](Machine& m) { return MergeConflictCopies(m.DataFile(), ""); });
    }

    // One sync between machines a and b.
    void Sync(std::size_t a, std::size_t b) {
        Scan(a);
        Scan(b);
        std::set<std::string> names;
        for (const auto& [n, _] : FFiles[a])
            names.insert(n);
        for (const auto& [n, _] : FFiles[b])
            names.insert(n);
        for (const std::string& n : names) {
            Meta& ma = FFiles[a][n];
            Meta& mb = FFiles[b][n];
            const int c = Compare(ma.Vv, mb.Vv);
            if (c == 0)
                continue;
            if (c == 1) {
                Carry(a, b, n);
            } else if (c == -1) {
                Carry(b, a, n);
            } else if (ma.Deleted && mb.Deleted) {
                ma.Vv = mb.Vv = Join(ma.Vv, mb.Vv);
            } else if (!ma.Deleted && !mb.Deleted && ma.Bytes == mb.Bytes) {
                ma.Vv = mb.Vv = Join(ma.Vv, mb.Vv);
            } else {
                // Changed on both: a change beats a deletion, else the newer keeps the name.
                bool aWins;
                if (ma.Deleted != mb.Deleted)
                    aWins = !ma.Deleted;
                else
                    aWins = std::tie(ma.Sec, ma.Nsec, FMachines[a].Name) >
                            std::tie(mb.Sec, mb.Nsec, FMachines[b].Name);
                const std::size_t win = aWins ? a : b, lose = aWins ? b : a;
                Meta& loser = FFiles[lose][n];
                if (!loser.Deleted)
                    WriteConflictCopy(lose, n, loser);
                Meta& winner = FFiles[win][n];
                winner.Vv = Join(ma.Vv, mb.Vv);
                ++winner.Vv[FMachines[win].Name];
                Carry(win, lose, n);
            }
        }
    }

    // Syncs every pair and lets every machine merge, until nothing changes; false when it
    // does not settle within `rounds`.
    bool SyncAll(int rounds = 12) {
        for (int r = 0; r < rounds; ++r) {
            const auto before = Snapshot();
            for (std::size_t a = 0; a < Count(); ++a)
                for (std::size_t b = a + 1; b < Count(); ++b)
                    Sync(a, b);
            for (std::size_t i = 0; i < Count(); ++i)
                for (ConflictMerge& m : Settle(i))
                    Merges.push_back(std::move(m));
            if (Snapshot() == before)
                return true;
        }
        return false;
    }

    // Every merge the program made in SyncAll and Settle calls made through it.
    std::vector<ConflictMerge> Merges;

private:
    struct Meta {
        std::map<std::string, int> Vv;
        bool Deleted = true; // never seen counts as deleted with an empty vector
        std::string Bytes;
        std::int64_t Sec = 0, Nsec = 0;
    };

    static bool Skipped(const std::string& rel) {
        // Temporary files of a save in progress and the writers' lock are not synced.
        const std::string name = std::filesystem::path(rel).filename().string();
        return name.empty() || name[0] == '.';
    }

    void Scan(std::size_t i) {
        auto& files = FFiles[i];
        std::set<std::string> present;
        const std::filesystem::path root = FMachines[i].Folder;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file())
                continue;
            const std::string rel = std::filesystem::relative(e.path(), root).string();
            if (Skipped(rel))
                continue;
            present.insert(rel);
            Meta& m = files[rel];
            std::string bytes = ReadAll(e.path().string());
            struct stat st {};
            ::stat(e.path().c_str(), &st);
            if (m.Deleted || bytes != m.Bytes) {
                m.Deleted = false;
                m.Bytes = std::move(bytes);
                ++m.Vv[FMachines[i].Name];
            }
            m.Sec = st.st_mtim.tv_sec;
            m.Nsec = st.st_mtim.tv_nsec;
        }
        for (auto& [rel, m] : files)
            if (!m.Deleted && !present.count(rel)) {
                m.Deleted = true;
                m.Bytes.clear();
                ++m.Vv[FMachines[i].Name];
            }
    }

    // 1: a is newer, -1: b is, 0: equal, 2: concurrent.
    static int Compare(const std::map<std::string, int>& a, const std::map<std::string, int>& b) {
        bool aMore = false, bMore = false;
        for (const auto& [k, v] : a) {
            const auto it = b.find(k);
            const int w = it == b.end() ? 0 : it->second;
            aMore |= v > w;
            bMore |= v < w;
        }
        for (const auto& [k, v] : b)
            if (!a.count(k))
                bMore |= v > 0;
        return aMore && bMore ? 2 : aMore ? 1 : bMore ? -1 : 0;
    }

    static std::map<std::string, int> Join(std::map<std::string, int> a,
                                           const std::map<std::string, int>& b) {
        for (const auto& [k, v] : b)
            a[k] = std::max(a[k], v);
        return a;
    }

    void Carry(std::size_t from, std::size_t to, const std::string& rel) {
        const Meta& m = FFiles[from][rel];
        const std::string path = FMachines[to].Folder + "/" + rel;
        if (m.Deleted) {
            std::filesystem::remove(path);
        } else {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // Put in place as the sync tool does: a temporary file renamed over the old.
            const std::string temp =
                std::filesystem::path(path).parent_path().string() + "/.syncthing.tmp";
            WriteAll(temp, m.Bytes);
            const timespec times[2] = {{m.Sec, m.Nsec}, {m.Sec, m.Nsec}};
            ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
            std::filesystem::rename(temp, path);
        }
        FFiles[to][rel] = m;
    }

    void WriteConflictCopy(std::size_t on, const std::string& rel, const Meta& m) {
        const std::filesystem::path p(rel);
        const std::string stem = p.stem().string(), ext = p.extension().string();
        // The time in the name: one second later for every copy, so that two copies never
        // share a name (the tool names them by the time of the conflict and its device).
        (void)m.Sec;
        std::time_t t = 1767225600 + FConflicts++;
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        char mark[64];
        std::snprintf(mark, sizeof mark, ".sync-conflict-%04d%02d%02d-%02d%02d%02d-%s",
                      tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                      tm.tm_sec, FMachines[on].Name.c_str());
        std::string name = (p.parent_path() / (stem + mark + ext)).string();
        // A second copy in the same second gets a number, as the tool would.
        const std::string folder = FMachines[on].Folder + "/";
        for (int n = 2; std::filesystem::exists(folder + name); ++n)
            name = (p.parent_path() / (stem + mark + std::to_string(n) + ext)).string();
        WriteAll(folder + name, m.Bytes);
    }

    std::vector<std::string> Snapshot() const {
        std::vector<std::string> all;
        for (const Machine& m : FMachines)
            for (const auto& e : std::filesystem::recursive_directory_iterator(m.Folder))
                if (e.is_regular_file())
                    all.push_back(e.path().string() + "\n" + ReadAll(e.path().string()));
        return all;
    }

    TempDir FDir;
    std::time_t FConflicts = 0;
    std::vector<Machine> FMachines;
    std::vector<std::map<std::string, Meta>> FFiles;
};

} // namespace quorix::test
