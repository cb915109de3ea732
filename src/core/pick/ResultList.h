#pragma once
// The pick and search result list: lines of CP932 text kept in alphabetical order of their
// whole text with letter case ignored (CompareFolded). A pick-result line holds the ID in
// columns 1 to 8, a blank in column 9 and the handle from column 10. Each line carries the
// new-ID mark: set when its ID was not stored at the time the line was made, cleared when
// the ID is registered from the line.
#include "core/text/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace quorix {

struct ResultLineView {
    BytesView Text;
    bool NewMark = false; // the line's ID was new when the line was made
};

// Lines gathered to be added to a list together (their texts kept in one buffer).
class ResultBatch {
public:
    // Adds the line that is the concatenation of `parts`.
    void Add(std::initializer_list<BytesView> parts, bool newMark);
    void Add(BytesView text, bool newMark) { Add({text}, newMark); }
    std::size_t Size() const { return FLines.size(); }
    bool Empty() const { return FLines.empty(); }
    void Reserve(std::size_t lines, std::size_t bytes);

private:
    friend class ResultList;
    struct Line {
        std::size_t Offset;
        std::size_t Length;
        bool NewMark;
    };
    Bytes FText;
    std::vector<Line> FLines;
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
    ResultLineView At(int i) const {
        const Entry& e = FLines[static_cast<std::size_t>(i)];
        return {TextOf(e), e.NewMark};
    }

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
    // Adds the lines of `batch` as if each were added in turn by Add (keepEqual false) or by
    // AddKeepingEqual (keepEqual true); observers see one reset.
    void AddBatch(const ResultBatch& batch, bool keepEqual);

    // The position of the first line equal to `text` (case ignored), or -1.
    int Find(BytesView text) const;
    // Removes the new-ID mark of line i.
    void ClearMark(int i);
    // Empties the list.
    void Clear();

    void SetObserver(ResultListObserver* observer) { FObserver = observer; }

private:
    struct Entry {
        std::uint64_t Prefix; // the first eight folded bytes, for quick comparison
        std::size_t Offset;   // the text in FText
        std::size_t Length;
        bool NewMark;
    };
    BytesView TextOf(const Entry& e) const { return BytesView(FText).substr(e.Offset, e.Length); }
    int Compare(const Entry& a, BytesView aText, const Entry& b, BytesView bText) const;
    std::size_t LowerBound(std::uint64_t prefix, BytesView text) const;
    std::size_t UpperBound(std::uint64_t prefix, BytesView text) const;
    int Insert(BytesView text, bool newMark, bool keepEqual);

    Bytes FText; // the texts of all lines, one after another
    std::vector<Entry> FLines;
    ResultListObserver* FObserver = nullptr;
};

} // namespace quorix
