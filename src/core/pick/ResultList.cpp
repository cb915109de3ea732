#include "core/pick/ResultList.h"

#include "core/text/CaseFold.h"

#include <algorithm>

namespace quorix {
namespace {

// The first eight folded bytes of a text as a number, first byte most significant, zero
// bytes after a shorter text. Where two such numbers differ they order the texts as
// CompareFolded does, so the full comparison runs only on ties.
std::uint64_t FoldedPrefix(BytesView text) {
    const std::size_t n = text.size() < 8 ? text.size() : 8;
    std::uint64_t prefix = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        ascii = ascii && c < 0x80;
        prefix = (prefix << 8) | ((c >= 'A' && c <= 'Z') ? c + 0x20u : c);
    }
    if (n < 8)
        prefix <<= 8 * (8 - n);
    if (ascii)
        return prefix;
    // A double-byte character folds as a pair (a lead byte in byte 8 pairs with byte 9).
    const Bytes head = FoldCase(text.substr(0, 9));
    prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < head.size() ? static_cast<unsigned char>(head[i]) : 0u);
    return prefix;
}

} // namespace

void ResultBatch::Add(std::initializer_list<BytesView> parts, bool newMark) {
    const std::size_t offset = FText.size();
    for (BytesView p : parts)
        FText.append(p);
    FLines.push_back({offset, FText.size() - offset, newMark});
}

void ResultBatch::Reserve(std::size_t lines, std::size_t bytes) {
    FLines.reserve(lines);
    FText.reserve(bytes);
}

int ResultList::Compare(const Entry& a, BytesView aText, const Entry& b, BytesView bText) const {
    if (a.Prefix != b.Prefix)
        return a.Prefix < b.Prefix ? -1 : 1;
    return CompareFolded(aText, bText);
}

std::size_t ResultList::LowerBound(std::uint64_t prefix, BytesView text) const {
    const Entry probe{prefix, 0, 0, false};
    auto it =
        std::lower_bound(FLines.begin(), FLines.end(), probe, [&](const Entry& a, const Entry& b) {
            return Compare(a, TextOf(a), b, text) < 0;
        });
    return static_cast<std::size_t>(it - FLines.begin());
}

std::size_t ResultList::UpperBound(std::uint64_t prefix, BytesView text) const {
    const Entry probe{prefix, 0, 0, false};
    auto it =
        std::upper_bound(FLines.begin(), FLines.end(), probe, [&](const Entry& a, const Entry& b) {
            return Compare(a, text, b, TextOf(b)) < 0;
        });
    return static_cast<std::size_t>(it - FLines.begin());
}

int ResultList::Insert(BytesView text, bool newMark, bool keepEqual) {
    const std::uint64_t prefix = FoldedPrefix(text);
    std::size_t pos;
    if (keepEqual) {
        pos = UpperBound(prefix, text);
    } else {
        pos = LowerBound(prefix, text);
        if (pos < FLines.size() && FLines[pos].Prefix == prefix &&
            EqualFolded(TextOf(FLines[pos]), text))
            return -1;
    }
    FLines.reserve(FLines.size() + 1);
    Entry e{prefix, FText.size(), text.size(), newMark};
    FText.append(text);
    if (FObserver)
        FObserver->BeforeInsert(static_cast<int>(pos));
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(pos), e);
    if (FObserver)
        FObserver->AfterInsert();
    return static_cast<int>(pos);
}

int ResultList::Add(BytesView text, bool newMark) {
    return Insert(text, newMark, false);
}

int ResultList::AddKeepingEqual(BytesView text, bool newMark) {
    return Insert(text, newMark, true);
}

void ResultList::AddBatch(const ResultBatch& batch, bool keepEqual) {
    if (batch.Empty())
        return;
    const BytesView batchText(batch.FText);
    auto textOf = [&](const ResultBatch::Line& l) { return batchText.substr(l.Offset, l.Length); };

    // The new lines in order: by prefix and arrival, then each run of equal prefixes by full
    // text, keeping arrival order among equal lines (the one added first is the one kept).
    struct Key {
        std::uint64_t Prefix;
        std::uint32_t Index;
    };
    std::vector<Key> keys(batch.FLines.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = {FoldedPrefix(textOf(batch.FLines[i])), static_cast<std::uint32_t>(i)};
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.Prefix != b.Prefix ? a.Prefix < b.Prefix : a.Index < b.Index;
    });
    for (std::size_t run = 0; run < keys.size();) {
        std::size_t end = run + 1;
        while (end < keys.size() && keys[end].Prefix == keys[run].Prefix)
            ++end;
        if (end - run > 1)
            std::stable_sort(keys.begin() + static_cast<std::ptrdiff_t>(run),
                             keys.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](const Key& a, const Key& b) {
                                 return CompareFolded(textOf(batch.FLines[a.Index]),
                                                      textOf(batch.FLines[b.Index])) < 0;
                             });
        run = end;
    }

    // The new entries, their texts appended to the list's buffer (the texts of the lines
    // already there keep their places).
    Bytes& text = FText;
    std::vector<Entry> added;
    added.reserve(keys.size());
    text.reserve(text.size() + batchText.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const ResultBatch::Line& l = batch.FLines[keys[k].Index];
        const BytesView t = textOf(l);
        if (!keepEqual) {
            if (!added.empty() && added.back().Prefix == keys[k].Prefix &&
                EqualFolded(BytesView(text).substr(added.back().Offset, added.back().Length), t))
                continue;
            const std::size_t pos = LowerBound(keys[k].Prefix, t);
            if (pos < FLines.size() && FLines[pos].Prefix == keys[k].Prefix &&
                EqualFolded(TextOf(FLines[pos]), t))
                continue;
        }
        added.push_back({keys[k].Prefix, text.size(), t.size(), l.NewMark});
        text.append(t);
    }
    if (added.empty())
        return;

    std::vector<Entry> merged;
    merged.reserve(FLines.size() + added.size());
    const BytesView all(text);
    auto entryText = [&](const Entry& e) { return all.substr(e.Offset, e.Length); };
    // Lines already there come before equal new ones.
    std::merge(FLines.begin(), FLines.end(), added.begin(), added.end(), std::back_inserter(merged),
               [&](const Entry& a, const Entry& b) {
                   return Compare(a, entryText(a), b, entryText(b)) < 0;
               });
    if (FObserver)
        FObserver->BeforeReset();
    FLines.swap(merged);
    if (FObserver)
        FObserver->AfterReset();
}

int ResultList::Find(BytesView text) const {
    const std::uint64_t prefix = FoldedPrefix(text);
    const std::size_t pos = LowerBound(prefix, text);
    if (pos < FLines.size() && FLines[pos].Prefix == prefix &&
        EqualFolded(TextOf(FLines[pos]), text))
        return static_cast<int>(pos);
    return -1;
}

void ResultList::ClearMark(int i) {
    if (i < 0 || i >= Count())
        return;
    FLines[static_cast<std::size_t>(i)].NewMark = false;
    if (FObserver)
        FObserver->MarkChanged(i);
}

void ResultList::Clear() {
    if (FObserver)
        FObserver->BeforeReset();
    FLines.clear();
    FText.clear();
    if (FObserver)
        FObserver->AfterReset();
}

} // namespace quorix
