// Recognition against PCRE2 with JIT, the memo search against memmem, and the DOS list
// conversion against reading and writing the same bytes.
#include "BenchData.h"
#include "BenchRatio.h"

#include "core/browse/Search.h"
#include "core/convert/DosConvert.h"
#include "core/pick/Checking.h"
#include "core/pick/PickPass.h"
#include "core/text/Cp932Codec.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace quorix::bench {
namespace {

constexpr int kRecords = 65534;

const TIdStore& Store() {
    static TIdStore* store = [] {
        auto* s = new TIdStore;
        FillStore(*s, kRecords);
        return s;
    }();
    return *store;
}

// 15,999 bytes of chat lines, each with an ID; every third ID is a stored one.
const std::string& DenseText() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < kPickTextLimit; ++i) {
            const int n = i * 37 % kRecords;
            const std::string id = i % 3 == 0 ? BenchId(n * 7 + 3) : BenchId(n * 7 + 4);
            char line[64];
            std::snprintf(line, sizeof line, "%s %s_%d: hi!\r\n", id.c_str(),
                          i % 2 ? "taro" : "Hanako", i % 100);
            t += line;
        }
        t.resize(kPickTextLimit);
        return t;
    }();
    return text;
}

// 15,999 bytes of Japanese chat lines: IDs between kana, kanji and full-width punctuation
// whose trail bytes are ASCII letters, so that most bytes belong to double-byte characters.
const std::string& JapaneseText() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < kPickTextLimit; ++i) {
            const int n = i * 37 % kRecords;
            const std::string line = "会議室ログ（" + std::to_string(i % 100) +
                                     "）: " + BenchId(n * 7 + 3) + " 太郎さん、「" +
                                     BenchId(n * 7 + 4) + "」様・アイウエオ：" +
                                     BenchId(n * 7 + 5) + "さんがこんにちは。\r\n";
            t += EncodeCp932(line);
        }
        t.resize(kPickTextLimit);
        return t;
    }();
    return text;
}

void CheckingPcre2(benchmark::State& state, const std::string& (*textOf)()) {
    const std::string& text = textOf();
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    pcre2_code* re = pcre2_compile(
        reinterpret_cast<PCRE2_SPTR>("(?<![A-Za-z0-9])[A-Za-z]{3}[0-9]{5}(?![A-Za-z0-9])"),
        PCRE2_ZERO_TERMINATED, 0, &err, &errOffset, nullptr);
    pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);
    pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        PCRE2_SIZE start = 0;
        while (pcre2_jit_match(re, subject, text.size(), start, 0, md, nullptr) > 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
            ++found;
            start = ov[1];
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["ids"] = static_cast<double>(found);
    pcre2_match_data_free(md);
    pcre2_code_free(re);
}
BENCHMARK_CAPTURE(CheckingPcre2, ascii, &DenseText)
    ->Name("Checking/baseline")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CheckingPcre2, japanese, &JapaneseText)
    ->Name("CheckingJapanese/baseline")
    ->Unit(benchmark::kMicrosecond);

void CheckingFind(benchmark::State& state, const std::string& (*textOf)()) {
    const std::string& text = textOf();
    std::size_t found = 0;
    for (auto _ : state) {
        found = FindIds(text).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["ids"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(CheckingFind, ascii, &DenseText)
    ->Name("Checking/find")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CheckingFind, japanese, &JapaneseText)
    ->Name("CheckingJapanese/find")
    ->Unit(benchmark::kMicrosecond);

void CheckingWhole(benchmark::State& state) {
    const std::string& text = DenseText();
    const TIdStore& store = Store();
    int lines = 0;
    for (auto _ : state) {
        ResultList list;
        Checking(text, store, list, [](std::size_t, std::size_t) {});
        lines = list.Count();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(CheckingWhole)->Name("Checking/whole")->Unit(benchmark::kMicrosecond);

// One clipboard pass as the window runs it on a changed text: the copied text (UTF-8, as
// the platform gives it) to CP932, the comparison with the last text, recognition into the
// emptied list and the judgement of the outcome.
void CheckingPass(benchmark::State& state) {
    const std::string utf8 = DecodeCp932(DenseText());
    const TIdStore& store = Store();
    ResultList list;
    Bytes last;
    int lines = 0;
    for (auto _ : state) {
        last.clear(); // every pass sees a new text
        const Bytes text = EncodeCp932(utf8).substr(0, kPickTextLimit);
        const PickOutcome o = PickPass(text, last, store, list, [](std::size_t, std::size_t) {});
        lines = o.Lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
}
BENCHMARK(CheckingPass)->Name("Checking/pass")->Unit(benchmark::kMicrosecond);

// A search text found in one memo of every tenth record.
const char* const kNeedle = "m3mmmm";

void SearchMemmem(benchmark::State& state) {
    const TIdStore& store = Store();
    const std::size_t n = std::strlen(kNeedle);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < store.Count(); ++i) {
            const TIdRecord& rec = store.RecordAt(i);
            for (int m = 1; m <= 7; ++m) {
                const BytesView memo = rec.Memo(m);
                if (::memmem(memo.data(), memo.size(), kNeedle, n)) {
                    ++hits;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(SearchMemmem)->Name("Search/baseline")->Unit(benchmark::kMillisecond);

void SearchQuorix(benchmark::State& state) {
    const TIdStore& store = Store();
    int hits = 0;
    for (auto _ : state) {
        ResultList list;
        hits = SearchMemos(store, kNeedle, list);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(SearchQuorix)->Name("Search/quorix")->Unit(benchmark::kMillisecond);

std::string TempName(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("quorix-bench-" + std::to_string(::getpid()) + what))
        .string();
}

// A 10 MB list of lines with every field filled.
const std::string& ListPath() {
    static const std::string path = [] {
        const std::string p = TempName(".lst");
        std::string bytes;
        for (int i = 0; bytes.size() < 10'000'000; ++i) {
            bytes += BenchId(i);
            bytes += "\tHandle" + std::to_string(i) + "\t";
            for (int m = 0; m < 7; ++m)
                bytes += "memo " + std::to_string(m) + " of the DOS list line\t";
            bytes += "96/01/02 03:04\t96/05/06 07:08\r\n";
        }
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return p;
    }();
    return path;
}

std::int64_t ConvertedSize() {
    static const std::int64_t size = [] {
        const std::string out = TempName(".conv.dat");
        ConvertDosList(ListPath(), out);
        const auto s = static_cast<std::int64_t>(std::filesystem::file_size(out));
        std::remove(out.c_str());
        return s;
    }();
    return size;
}

// Reads the list and writes (and syncs) as many bytes as the converted file holds.
void ConvertBaseline(benchmark::State& state) {
    const std::string& in = ListPath();
    const std::string out = TempName(".base.dat");
    const std::int64_t outSize = ConvertedSize();
    std::vector<char> buf(1 << 16, 'x');
    for (auto _ : state) {
        const int ifd = ::open(in.c_str(), O_RDONLY);
        while (::read(ifd, buf.data(), buf.size()) > 0) {
        }
        ::close(ifd);
        const int ofd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::int64_t done = 0; done < outSize;) {
            const auto n = static_cast<std::size_t>(
                std::min<std::int64_t>(outSize - done, static_cast<std::int64_t>(buf.size())));
            if (::write(ofd, buf.data(), n) <= 0)
                break;
            done += static_cast<std::int64_t>(n);
        }
        ::fsync(ofd);
        ::close(ofd);
    }
    std::remove(out.c_str());
    state.counters["out_MB"] = static_cast<double>(outSize) / 1e6;
}
BENCHMARK(ConvertBaseline)->Name("Convert/baseline")->Unit(benchmark::kMillisecond);

void ConvertQuorix(benchmark::State& state) {
    const std::string& in = ListPath();
    const std::string out = TempName(".conv.dat");
    std::int64_t records = 0;
    for (auto _ : state)
        records = ConvertDosList(in, out, [](std::int64_t, std::int64_t) {}).Records;
    std::remove(out.c_str());
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(ConvertQuorix)->Name("Convert/quorix")->Unit(benchmark::kMillisecond);

struct Goals {
    Goals() {
        RegisterGoal("Checking/find", 1.0);
        RegisterGoal("Checking/whole", 3.0);
        RegisterGoal("Checking/pass", 4.0);
        RegisterGoal("Search/quorix", 2.0);
        RegisterGoal("Convert/quorix", 3.0);
    }
} goals;

struct Cleanup {
    ~Cleanup() { std::remove(ListPath().c_str()); }
} cleanup;

} // namespace
} // namespace quorix::bench
