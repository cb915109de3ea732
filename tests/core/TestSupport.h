#pragma once
// Small helpers shared by the core tests.
#include "core/pick/ResultList.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorix::test {

// A fresh directory under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quorix-test-XXXXXX").string();
        FPath = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

// `size` bytes, zero but for the given fields, each a length byte at its offset followed by
// its text: a record written by hand, without the record type.
inline std::string RecordBytes(int size, const std::vector<std::pair<int, std::string>>& fields) {
    std::string r(static_cast<std::size_t>(size), '\0');
    for (const auto& [offset, text] : fields) {
        r[static_cast<std::size_t>(offset)] = static_cast<char>(text.size());
        r.replace(static_cast<std::size_t>(offset) + 1, text.size(), text);
    }
    return r;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const std::string& value) : FName(name) {
        if (const char* old = std::getenv(name))
            FOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};

// The texts of a result list, in order.
inline std::vector<std::string> Texts(const ResultList& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i)
        out.emplace_back(l.At(i).Text);
    return out;
}

} // namespace quorix::test
