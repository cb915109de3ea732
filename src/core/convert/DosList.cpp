#include "core/convert/DosList.h"

#include <algorithm>
#include <array>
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

// TAB, CR and Ctrl-Z interrupt a run of field bytes.
constexpr std::array<bool, 256> MakeSpecial() {
    std::array<bool, 256> t{};
    t['\t'] = t['\r'] = t[26] = true;
    return t;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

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

void DosListReader::Content(const unsigned char* p, std::size_t n) {
    if (n == 0)
        return;
    if (FLength == 0 && (p[0] == '*'))
        FSkip = true;
    FLength += n;
    if (FSkip || FWidth == 0)
        return;
    std::size_t i = 0;
    if (!FStarted) {
        while (i < n && IsBlank(p[i]))
            ++i;
        if (i == n)
            return;
        FStarted = true;
    }
    // Bytes up to the width are kept; beyond it only a non-blank matters (it keeps the
    // trailing blanks of the kept part).
    const std::size_t take = std::min(FWidth - FKept, n - i);
    std::memcpy(FBuf + FKept, p + i, take);
    for (std::size_t k = take; k > 0; --k) {
        if (!IsBlank(p[i + k - 1])) {
            FLastNonBlank = FKept + k;
            break;
        }
    }
    FKept += take;
    i += take;
    if (!FBeyond)
        for (; i < n; ++i)
            if (!IsBlank(p[i])) {
                FBeyond = true;
                break;
            }
}

int DosListReader::Feed(BytesView bytes) {
    if (FError || FEnded)
        return FError;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (FAfterCr) {
            FAfterCr = false;
            if (p[i] == '\n') {
                ++i;
                continue;
            }
        }
        // The run of ordinary bytes up to the next TAB, CR or Ctrl-Z.
        std::size_t j = i;
        while (j < n && !kSpecial[p[j]])
            ++j;
        Content(p + i, j - i);
        if (j == n)
            break;
        const unsigned char c = p[j];
        i = j + 1;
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
        // TAB: a line that starts with it is skipped; otherwise the next field begins.
        if (FLength++ == 0)
            FSkip = true;
        if (!FSkip)
            EndField();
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
