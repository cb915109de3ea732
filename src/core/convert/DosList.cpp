#include "core/convert/DosList.h"

#include <cstring>

namespace quorix {
namespace {

// Field number of the list line -> record field; -1 for none.
int TargetOf(int n) {
    switch (n) {
    case 1:
        return static_cast<int>(Field::ID);
    case 2:
        return static_cast<int>(Field::Handle);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        return static_cast<int>(Field::Memo1) + (n - 3);
    case 10:
        return static_cast<int>(Field::FirstRegist);
    case 11:
        return static_cast<int>(Field::LastPick);
    default:
        return -1;
    }
}

constexpr bool IsBlank(unsigned char c) {
    return c <= 32;
}

} // namespace

void ClearWorkRecord(TIdRecord& rec) {
    rec.Bytes.fill(0);
}

void StoreField(TIdRecord& rec, BytesView text, int n) {
    const int target = TargetOf(n);
    if (target < 0)
        return;
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(text[e - 1])))
        --e;
    rec.Set(static_cast<Field>(target), text.substr(b, e - b));
}

DosListReader::DosListReader(LineHandler onLine, RecordHandler onRecord)
    : FOnLine(std::move(onLine)), FOnRecord(std::move(onRecord)) {
    StartLine();
}

void DosListReader::StartLine() {
    ClearWorkRecord(FRec);
    FLength = 0;
    FField = 1;
    FSkip = false;
    FKept = 0;
    FLastNonBlank = 0;
    FStarted = false;
    FBeyond = false;
    FWidth = kRecordLayout[0].Capacity;
}

void DosListReader::EndField() {
    const int target = TargetOf(FField);
    if (target >= 0) {
        // Trailing blanks go unless a non-blank follows beyond the width.
        const std::size_t len = FBeyond ? FKept : FLastNonBlank;
        FRec.Set(static_cast<Field>(target), BytesView(FBuf, len));
    }
    ++FField;
    const int next = TargetOf(FField);
    FWidth = next >= 0 ? kRecordLayout[static_cast<std::size_t>(next)].Capacity : 0;
    FKept = 0;
    FLastNonBlank = 0;
    FStarted = false;
    FBeyond = false;
}

int DosListReader::EndLine() {
    if (FOnLine)
        FOnLine(FLength);
    int err = 0;
    // An empty line is skipped like one that starts with a TAB.
    if (FLength > 0 && !FSkip) {
        EndField();
        if (FOnRecord)
            err = FOnRecord(FRec);
    }
    StartLine();
    return err;
}

int DosListReader::Feed(BytesView bytes) {
    if (FError || FEnded)
        return FError;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (FAfterCr) {
            FAfterCr = false;
            if (c == '\n')
                continue;
        }
        if (c == 26) {
            FEnded = true;
            if (FLength > 0)
                FError = EndLine();
            return FError;
        }
        if (c == '\r') {
            FAfterCr = true;
            if ((FError = EndLine()))
                return FError;
            continue;
        }
        if (FLength++ == 0 && (c == '\t' || c == '*'))
            FSkip = true;
        if (FSkip)
            continue;
        if (c == '\t') {
            EndField();
            continue;
        }
        if (FWidth == 0)
            continue;
        if (!FStarted) {
            if (IsBlank(c))
                continue;
            FStarted = true;
        }
        if (FKept < FWidth) {
            FBuf[FKept++] = static_cast<char>(c);
            if (!IsBlank(c))
                FLastNonBlank = FKept;
        } else if (!IsBlank(c)) {
            FBeyond = true;
        }
    }
    return 0;
}

int DosListReader::Finish() {
    if (FError || FEnded)
        return FError;
    FEnded = true;
    if (FLength > 0)
        FError = EndLine();
    return FError;
}

DosProgressScale DosProgressFor(std::int64_t size) {
    if (size < 0)
        size = 0;
    const std::int64_t step = size / 65535 + 1;
    return {step, size / step};
}

} // namespace quorix
