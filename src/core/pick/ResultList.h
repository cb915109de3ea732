#pragma once
// The pick and search result list: lines of CP932 text kept in alphabetical order of their
// whole text with letter case ignored (CompareFolded). A pick-result line holds the ID in
// columns 1 to 8, a blank in column 9 and the handle from column 10. Each line carries the
// new-ID mark: set when its ID was not stored at the time the line was made, cleared when
// the ID is registered from the line.
#include "core/text/Bytes.h"

#include <cstddef>
#include <vector>

namespace quorix {

struct ResultLine {
    Bytes Text;
    bool NewMark = false; // the line's ID was new when the line was made
};

// Told about every change of the list, so that a view can follow.
class ResultListObserver {
public:
    virtual ~ResultListObserver() = default;
    virtual void BeforeInsert(int /*pos*/) {}
    virtual void AfterInsert() {}
    virtual void BeforeReset() {}
    virtual void AfterReset() {}
    virtual void MarkChanged(int /*pos*/) {}
};

class ResultList {
public:
    int Count() const { return static_cast<int>(FLines.size()); }
    bool Empty() const { return FLines.empty(); }
    const ResultLine& At(int i) const { return FLines[static_cast<std::size_t>(i)].Line; }

    // Columns 1 to 8 (the ID) and 10 to the end (the handle) of a line; shorter lines give
    // what they have.
    static BytesView LineId(BytesView line) { return line.substr(0, 8); }
    static BytesView LineHandle(BytesView line) {
        return line.size() > 9 ? line.substr(9) : BytesView();
    }
    BytesView IdAt(int i) const { return LineId(At(i).Text); }
    BytesView HandleAt(int i) const { return LineHandle(At(i).Text); }

    // Adds a line at its sorted place unless a line equal to it (case ignored) is there.
    // Returns the position of the new line, or -1 when nothing was added.
    int Add(BytesView text, bool newMark);
    // Adds a line at its sorted place, after the lines equal to it (search results keep
    // equal lines of different records).
    int AddKeepingEqual(BytesView text, bool newMark);
    // Adds many lines as if each were added in turn by Add (keepEqual false) or by
    // AddKeepingEqual (keepEqual true); observers see one reset.
    void AddBatch(std::vector<ResultLine> lines, bool keepEqual);

    // The position of the first line equal to `text` (case ignored), or -1.
    int Find(BytesView text) const;
    // Removes the new-ID mark of line i.
    void ClearMark(int i);
    // Empties the list.
    void Clear();

    void SetObserver(ResultListObserver* observer) { FObserver = observer; }

private:
    struct Entry {
        ResultLine Line;
        Bytes Key; // the folded text: byte order of keys is CompareFolded order
    };
    std::size_t LowerBound(const Bytes& key) const;
    std::size_t UpperBound(const Bytes& key) const;
    int InsertAt(std::size_t pos, Entry&& e);

    std::vector<Entry> FLines;
    ResultListObserver* FObserver = nullptr;
};

} // namespace quorix
