#include "core/browse/Search.h"

#include "core/pick/CharBoundary.h"
#include "core/text/CaseFold.h"

#include <cstring>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorix {

namespace {

// A memo's character starts, worked out when a first match of the bytes asks for them.
class MemoStarts {
public:
    explicit MemoStarts(BytesView memo) : FMemo(memo) {}
    // True when the match of `len` bytes at `at` begins and ends where characters begin, so
    // that it neither starts on a trail byte nor ends between a lead byte and its trail.
    bool Whole(std::size_t at, std::size_t len) {
        if (!FStarts)
            FStarts.emplace(FMemo);
        return FStarts->At(at) && FStarts->At(at + len);
    }

private:
    BytesView FMemo;
    std::optional<CharStarts> FStarts;
};

// True when `needle` (not empty) occurs in the memo `m` of `rec` as whole characters.
bool MemoContains(const TIdRecord& rec, int m, BytesView needle) {
    const BytesView memo = rec.Memo(m);
    const std::size_t n = memo.size(), len = needle.size();
    if (len > n)
        return false;
    static_assert(kMaxFieldCapacity < 127); // CharStarts holds the starts of 127 bytes
    MemoStarts starts(memo);
#if defined(__SSE2__)
    // Sixteen start positions at a time: the first two and the last byte of the text must
    // match before the rest is compared. The loads may read past the memo's length (never past the
    // record: the last memo ends 50 bytes before it), and starts beyond n - len are masked.
    static_assert(TIdRecord::kSize - (kRecordLayout[static_cast<int>(Field::Memo7)].Offset + 1 +
                                      kRecordLayout[static_cast<int>(Field::Memo7)].Capacity) >=
                  15);
    const char* p = memo.data();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i second = _mm_set1_epi8(needle[len > 1 ? 1 : 0]);
    const __m128i last = _mm_set1_epi8(needle.back());
    const std::size_t secondAt = len > 1 ? 1 : 0;
    const std::size_t startCount = n - len + 1;
    for (std::size_t i = 0; i < startCount; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + secondAt));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + len - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(a2, second)),
                          _mm_cmpeq_epi8(b, last))));
        if (startCount - i < 16)
            mask &= (1u << (startCount - i)) - 1;
        while (mask) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            if ((len <= 2 || std::memcmp(p + i + bit + 1, needle.data() + 1, len - 2) == 0) &&
                starts.Whole(i + bit, len))
                return true;
            mask &= mask - 1;
        }
    }
    return false;
#else
    for (std::size_t at = memo.find(needle); at != BytesView::npos; at = memo.find(needle, at + 1))
        if (starts.Whole(at, len))
            return true;
    return false;
#endif
}

} // namespace

bool SearchSeq(const TIdRecord& rec, BytesView text) {
    text = CutToCapacity(text, kSearchTextLimit);
    if (text.empty())
        return false;
    for (int m = 1; m <= 7; ++m)
        if (MemoContains(rec, m, text))
            return true;
    return false;
}

Bytes SearchResultLine(const TIdRecord& rec) {
    Bytes line(rec.ID());
    line += ' ';
    line += rec.Handle();
    return line;
}

int SearchMemos(const TIdStore& store, BytesView text, ResultList& list) {
    list.Clear();
    ResultBatch hits;
    for (int i = 0; i < store.Count(); ++i) {
        const TIdRecord& rec = store.RecordAt(i);
        if (SearchSeq(rec, text))
            hits.Add({rec.ID(), " ", rec.Handle()}, false);
    }
    list.AddBatch(hits, /*keepEqual=*/true);
    return list.Count();
}

int FindHandle(const TIdStore& store, BytesView typed) {
    // HandleCombo is not re-sorted after a handle is replaced, so it is scanned in order.
    for (int i = 0; i < store.Count(); ++i)
        if (EqualFolded(store.HandleAt(i)->Rec.Handle(), typed))
            return i;
    return -1;
}

} // namespace quorix
