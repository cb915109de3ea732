#include "core/pick/ResultList.h"

#include "core/text/CaseFold.h"

#include <algorithm>
#include <iterator>

namespace quorix {

// The folded bytes of two texts compare, byte by byte, exactly as CompareFolded compares the
// texts, so the list keeps each line's folded key and orders by plain byte comparison.

std::size_t ResultList::LowerBound(const Bytes& key) const {
    auto it = std::lower_bound(FLines.begin(), FLines.end(), key,
                               [](const Entry& e, const Bytes& k) { return e.Key < k; });
    return static_cast<std::size_t>(it - FLines.begin());
}

std::size_t ResultList::UpperBound(const Bytes& key) const {
    auto it = std::upper_bound(FLines.begin(), FLines.end(), key,
                               [](const Bytes& k, const Entry& e) { return k < e.Key; });
    return static_cast<std::size_t>(it - FLines.begin());
}

int ResultList::InsertAt(std::size_t pos, Entry&& e) {
    FLines.reserve(FLines.size() + 1);
    if (FObserver)
        FObserver->BeforeInsert(static_cast<int>(pos));
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(e));
    if (FObserver)
        FObserver->AfterInsert();
    return static_cast<int>(pos);
}

int ResultList::Add(BytesView text, bool newMark) {
    Entry e{{Bytes(text), newMark}, FoldCase(text)};
    const std::size_t pos = LowerBound(e.Key);
    if (pos < FLines.size() && FLines[pos].Key == e.Key)
        return -1;
    return InsertAt(pos, std::move(e));
}

int ResultList::AddKeepingEqual(BytesView text, bool newMark) {
    Entry e{{Bytes(text), newMark}, FoldCase(text)};
    const std::size_t pos = UpperBound(e.Key);
    return InsertAt(pos, std::move(e));
}

void ResultList::AddBatch(std::vector<ResultLine> lines, bool keepEqual) {
    if (lines.empty())
        return;
    std::vector<Entry> batch;
    batch.reserve(lines.size());
    for (auto& l : lines) {
        Bytes key = FoldCase(l.Text);
        batch.push_back(Entry{std::move(l), std::move(key)});
    }
    // Stable: among equal lines the one added first stays first (and is the one kept).
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
    if (!keepEqual) {
        auto out = batch.begin();
        for (auto it = batch.begin(); it != batch.end(); ++it) {
            if (out != batch.begin() && std::prev(out)->Key == it->Key)
                continue;
            const std::size_t pos = LowerBound(it->Key);
            if (pos < FLines.size() && FLines[pos].Key == it->Key)
                continue;
            if (out != it)
                *out = std::move(*it);
            ++out;
        }
        batch.erase(out, batch.end());
        if (batch.empty())
            return;
    }
    if (FObserver)
        FObserver->BeforeReset();
    std::vector<Entry> merged;
    merged.reserve(FLines.size() + batch.size());
    // Lines already there come before equal new ones.
    std::merge(std::make_move_iterator(FLines.begin()), std::make_move_iterator(FLines.end()),
               std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()),
               std::back_inserter(merged),
               [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
    FLines.swap(merged);
    if (FObserver)
        FObserver->AfterReset();
}

int ResultList::Find(BytesView text) const {
    const Bytes key = FoldCase(text);
    const std::size_t pos = LowerBound(key);
    if (pos < FLines.size() && FLines[pos].Key == key)
        return static_cast<int>(pos);
    return -1;
}

void ResultList::ClearMark(int i) {
    if (i < 0 || i >= Count())
        return;
    FLines[static_cast<std::size_t>(i)].Line.NewMark = false;
    if (FObserver)
        FObserver->MarkChanged(i);
}

void ResultList::Clear() {
    if (FObserver)
        FObserver->BeforeReset();
    FLines.clear();
    if (FObserver)
        FObserver->AfterReset();
}

} // namespace quorix
