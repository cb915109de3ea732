// Peak memory of a log pick: reading a log file into lines and picking from it, measured in
// a child process per file (its peak resident size), beside the file's size and beside the
// same child reading an empty file (the program's own baseline) in the same run.
//   log_memory [MEGABYTES]   (100 by default)
#include "core/pick/LogPick.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quorix;

namespace {

// Peak resident size in kB of a child that picks from `path`.
long PeakOfPick(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        LogText text;
        const LogReadResult r = ReadLogFile(path, text);
        TIdStore store;
        ResultList list;
        PickFromLog(text, store, list);
        std::_Exit(r.Status == IoStatus::Ok ? 0 : 1);
    }
    int status = 0;
    struct rusage use {};
    ::wait4(pid, &status, 0, &use);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return use.ru_maxrss;
}

enum class Kind { LineFeeds, Members, NewIds };

void Write(const std::string& path, std::size_t bytes, Kind kind) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (kind == Kind::LineFeeds) {
        const std::string chunk(1 << 20, '\n');
        for (std::size_t done = 0; done < bytes; done += chunk.size())
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        return;
    }
    // The three layouts among chat lines, with CR LF breaks: 5,000 members, each with their
    // own handle, speaking again and again; or a new member on every line.
    std::size_t done = 0;
    for (unsigned n = 0; done < bytes; ++n) {
        const unsigned m = kind == Kind::Members ? n * 7919u % 5000u : n;
        char id[16];
        std::snprintf(id, sizeof id, "%c%c%c%05u", 'A' + m % 26, 'A' + m / 26 % 26,
                      'A' + m / 676 % 26, m % 100000);
        const std::string handle = "Handle" + std::to_string(m);
        std::string line;
        switch (n % 4) {
        case 0:
            line = "0001" + handle;
            line.resize(22, ' ');
            line += id + std::string(10, ' ') + "97/01/05 12:34";
            break;
        case 1:
            line = "12-34/xxxxxx" + std::string(id) + "  " + handle;
            break;
        case 2:
            line = "12:34:56/" + std::string(14, ' ') + id;
            break;
        default:
            line = "Someone said something about the weather and the evening train, nothing more.";
        }
        line += "\r\n";
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        done += line.size();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("quorix-logmem-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(dir);
    const std::string empty = dir + "/empty.log";
    Write(empty, 0, Kind::LineFeeds);
    const long base = PeakOfPick(empty);
    std::printf("%-30s %8s %9s %17s\n", "log", "file MB", "peak MB", "(peak-base)/file");
    std::printf("%-30s %8.1f %9.1f %17s\n", "empty (baseline)", 0.0, base / 1024.0, "-");
    const struct {
        Kind K;
        const char* Name;
    } kinds[] = {{Kind::LineFeeds, "bare line feeds"},
                 {Kind::Members, "real-looking, 5,000 members"},
                 {Kind::NewIds, "a new ID on most lines"}};
    for (const auto& [kind, name] : kinds) {
        const std::string path = dir + "/test.log";
        Write(path, megabytes << 20, kind);
        const double fileMb = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
        const long peak = PeakOfPick(path);
        std::printf("%-30s %8.1f %9.1f %17.2f\n", name, fileMb, peak / 1024.0,
                    (peak - base) / 1024.0 / fileMb);
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
