#include "core/pick/Checking.h"

#include "core/pick/IdFormat.h"
#include "core/pick/IdLookup.h"

#include <algorithm>

#include <array>
#include <cstdint>
#include <cstring>

namespace quorix {
namespace {

enum : unsigned char { kOther = 0, kLetter = 1, kDigit = 2 };

constexpr std::array<unsigned char, 256> MakeClassTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = IsAsciiLetter(static_cast<unsigned char>(c))  ? kLetter
               : IsAsciiDigit(static_cast<unsigned char>(c)) ? kDigit
                                                             : kOther;
    return t;
}
constexpr std::array<unsigned char, 256> kClass = MakeClassTable();

constexpr std::array<bool, 256> MakeLeadTable() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = IsLeadByte(static_cast<unsigned char>(c));
    return t;
}
constexpr std::array<bool, 256> kLead = MakeLeadTable();

constexpr bool IsSeparator(unsigned char c) {
    return c == 9 || c == 13 || (c >= 32 && c <= 47) || (c >= 58 && c <= 63) ||
           (c >= 91 && c <= 95);
}

constexpr bool IsBlank(unsigned char c) {
    return c <= 32;
}

BytesView Trim(BytesView s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Where the text ends: at its first zero byte.
BytesView UpToZero(BytesView text) {
    if (text.empty())
        return text;
    const void* z = std::memchr(text.data(), 0, text.size());
    return z ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text.data()))
             : text;
}

// The line is read by characters. An ID is eight bytes of the form that begin a character
// and whose neighbouring characters are no ASCII letter or digit, that is a maximal run of
// single-byte letters and digits that is exactly eight bytes long and of the form. A
// double-byte character is never a letter or digit, so its trail byte neither joins a run
// nor starts one. The bytes outside a trimmed line (blanks, CR) are single-byte characters
// that are no letters or digits, and never trail bytes, so the characters and runs of the
// trimmed line are those of the text.
//
// The bytes between runs are skipped one by one, without finding where each character
// begins (a walk whose every step waits for the byte it reads is several times slower).
// Only a run of eight or nine bytes whose first byte is a letter right after a lead byte
// asks whether that letter is the lead byte's trail byte: a byte that is no lead byte always ends a
// character, so the lead bytes right before the run pair up from the first of them on, and an odd
// number of them leaves the last one with the letter (every letter can be a trail byte; no digit
// can). Letters and digits are never lead bytes, so the rest of the run, and the byte after
// it, begin characters.
template <class OnId>
void ScanLine(const unsigned char* base, std::size_t begin, std::size_t end, OnId&& onId) {
    std::size_t i = begin;
    while (i < end) {
        if (kClass[base[i]] == kOther) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < end && kClass[base[i]] != kOther)
            ++i;
        // Only a run of eight or nine bytes can hold an ID.
        if (i - start - 8 > 1)
            continue;
        if (start > begin && kLead[base[start - 1]] && kClass[base[start]] == kLetter) {
            std::size_t leads = 1;
            while (start - leads > begin && kLead[base[start - leads - 1]])
                ++leads;
            start += leads & 1;
        }
        if (i - start == 8) {
            const unsigned char* p = base + start;
            if ((kClass[p[0]] & kClass[p[1]] & kClass[p[2]]) == kLetter &&
                (kClass[p[3]] & kClass[p[4]] & kClass[p[5]] & kClass[p[6]] & kClass[p[7]]) ==
                    kDigit)
                onId(start);
        }
    }
}

// Cuts `text` into CR-ended lines, trims each and scans it; onLine(consumed) after each.
template <class OnId, class OnLine> void ScanText(BytesView text, OnId&& onId, OnLine&& onLine) {
    const auto* base = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t total = text.size();
    std::size_t pos = 0;
    for (;;) {
        const void* cr = pos < total ? std::memchr(base + pos, '\r', total - pos) : nullptr;
        const std::size_t lineEnd =
            cr ? static_cast<std::size_t>(static_cast<const unsigned char*>(cr) - base) : total;
        std::size_t b = pos, e = lineEnd;
        while (b < e && IsBlank(base[b]))
            ++b;
        while (e > b && IsBlank(base[e - 1]))
            --e;
        if (e - b >= 8)
            ScanLine(base, b, e, [&](std::size_t at) { onId(at, e); });
        pos = cr ? lineEnd + 1 : total;
        onLine(pos);
        if (!cr)
            break;
    }
}

// The proposed handle as a part of `tail`.
BytesView TempHandleView(BytesView tail) {
    if (tail.size() <= 8)
        return {};
    BytesView s = tail.substr(8, 20);
    if (!IsSeparator(static_cast<unsigned char>(s[0])))
        return {};
    s = Trim(s);
    std::size_t cut = s.find(' ');
    if (cut == BytesView::npos)
        cut = s.find('\t');
    return cut == BytesView::npos ? s : s.substr(0, cut);
}

} // namespace

Bytes TempHandleGet(BytesView tail) {
    return Bytes(TempHandleView(tail));
}

std::vector<IdHit> FindIds(BytesView text) {
    text = UpToZero(text);
    std::vector<IdHit> hits;
    ScanText(
        text,
        [&](std::size_t at, std::size_t lineEnd) {
            hits.push_back({at, lineEnd});
        },
        [](std::size_t) {});
    return hits;
}

void Checking(BytesView text, const TIdStore& store, ResultList& list,
              const CheckingProgress& afterLine) {
    text = UpToZero(text);
    const std::size_t total = text.size();
    std::vector<IdHit> hits;
    ScanText(
        text,
        [&](std::size_t at, std::size_t lineEnd) {
            hits.push_back({at, lineEnd});
        },
        [&](std::size_t consumed) {
            if (afterLine)
                afterLine(consumed, total);
        });
    if (hits.empty())
        return;

    // Each different ID is looked up once, all of them side by side.
    std::vector<std::uint64_t> keys;
    keys.reserve(hits.size());
    for (const IdHit& h : hits)
        keys.push_back(FoldedIdKey(text.data() + h.Pos));
    std::vector<std::uint64_t> unique = keys;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    const std::vector<int> positions = FindIdKeys(store, unique);

    // The lines are added together at the end, as if each had been added when found: the
    // first of several equal lines is the one kept.
    ResultBatch found;
    found.Reserve(hits.size(), hits.size() * (8 + 1 + 24));
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const IdHit& h = hits[i];
        const auto u = std::lower_bound(unique.begin(), unique.end(), keys[i]) - unique.begin();
        const int pos = positions[static_cast<std::size_t>(u)];
        char id[9];
        for (int k = 0; k < 8; ++k) {
            const char c = text[h.Pos + static_cast<std::size_t>(k)];
            id[k] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
        id[8] = ' ';
        if (pos >= 0) {
            // The HandleCombo entry at the node's HandleIndex is this node: its text is the
            // record's stored handle.
            found.Add({BytesView(id, 9), store.IdAt(pos)->Rec.Handle()}, false);
        } else {
            found.Add({BytesView(id, 9), TempHandleView(text.substr(h.Pos, h.LineEnd - h.Pos))},
                      true);
        }
    }
    list.AddBatch(found, /*keepEqual=*/false);
}

} // namespace quorix
