// Runs a fuzz target over every file of the given folders or files (the seed corpus and
// saved findings), so that ordinary builds keep the targets compiling and passing.
// A folder or file named here that is missing, or a folder without a file in it, fails the
// run: a replay of nothing proves nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

static void RunFile(const std::filesystem::path& p, int& count) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    int count = 0;
    int failures = 0;
    // The empty input always runs.
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            const int before = count;
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    RunFile(e.path(), count);
            if (count == before) {
                std::fprintf(stderr, "no input in the corpus folder %s\n", argv[i]);
                ++failures;
            }
        } else if (std::filesystem::is_regular_file(p, ec)) {
            RunFile(p, count);
        } else {
            std::fprintf(stderr, "no corpus at %s\n", argv[i]);
            ++failures;
        }
    }
    std::printf("replayed %d inputs\n", count + 1);
    return failures ? 1 : 0;
}
