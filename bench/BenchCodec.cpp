// Decoding and encoding 16 KB of mixed Japanese text (kanji, kana, half-width katakana,
// full-width signs and ASCII, as memos hold), against a plain UTF-8 validation of the same
// text: a loop that touches every byte once.
#include "BenchRatio.h"

#include "core/text/Cp932Codec.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace quorix::bench {
namespace {

constexpr std::size_t kTextBytes = 16 * 1024;

// 16 KB of CP932 text built from one line of memo-like text.
const Bytes& Cp932Text() {
    static const Bytes text = [] {
        // "ABC12345 山田太郎さんのメモ：ｶﾀｶﾅ入力、〜テスト①Ⅰ￢ 2024/01/02 9:05:00\r\n"
        const Bytes line = "ABC12345 \x8E\x52\x93\x63\x91\xBE\x98\x59\x82\xB3\x82\xF1\x82\xCC"
                           "\x83\x81\x83\x82\x81\x46\xB6\xC0\xB6\xC5\x93\xFC\x97\xCD\x81\x41"
                           "\x81\x60\x83\x65\x83\x58\x83\x67\x87\x40\x87\x54\x81\xCA"
                           " 2024/01/02 9:05:00\r\n";
        Bytes t;
        while (t.size() + line.size() <= kTextBytes)
            t += line;
        t.append(kTextBytes - t.size(), 'x');
        return t;
    }();
    return text;
}

const std::string& Utf8Text() {
    static const std::string text = DecodeCp932(Cp932Text());
    return text;
}

// Checks that `s` is well-formed UTF-8; counts the characters.
std::size_t ValidateUtf8(const std::string& s) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + len > s.size())
            return 0;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return 0;
        i += len;
        ++chars;
    }
    return chars;
}

void Baseline(benchmark::State& state) {
    const std::string& text = Utf8Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(ValidateUtf8(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Baseline)->Name("Codec/baseline")->Unit(benchmark::kMicrosecond);

void Decode(benchmark::State& state) {
    const Bytes& text = Cp932Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeCp932(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Decode)->Name("Codec/decode")->Unit(benchmark::kMicrosecond);

void Encode(benchmark::State& state) {
    const std::string& text = Utf8Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeCp932(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(Encode)->Name("Codec/encode")->Unit(benchmark::kMicrosecond);

struct Goals {
    Goals() {
        RegisterGoal("Codec/decode", 2.0);
        RegisterGoal("Codec/encode", 2.0);
    }
} goals;

} // namespace
} // namespace quorix::bench
