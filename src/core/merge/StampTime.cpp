#include "core/merge/StampTime.h"

namespace quorix {
namespace {

// Reads digits at `pos` (at least one, at most `most`) into `out`.
bool Number(BytesView text, std::size_t& pos, std::size_t most, int& out, std::size_t& digits) {
    out = 0;
    digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < most) {
        out = out * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

bool Sign(BytesView text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

} // namespace

std::optional<StampTime> ReadStamp(BytesView text) {
    StampTime t;
    std::size_t pos = 0, digits = 0, yearDigits = 0;
    if (!Number(text, pos, 4, t.Year, yearDigits) || (yearDigits != 2 && yearDigits != 4))
        return std::nullopt;
    if (!Sign(text, pos, '/') || !Number(text, pos, 2, t.Month, digits) || !Sign(text, pos, '/') ||
        !Number(text, pos, 2, t.Day, digits) || !Sign(text, pos, ' ') ||
        !Number(text, pos, 2, t.Hour, digits) || !Sign(text, pos, ':') ||
        !Number(text, pos, 2, t.Minute, digits) || !Sign(text, pos, ':') ||
        !Number(text, pos, 2, t.Second, digits) || pos != text.size())
        return std::nullopt;
    if (yearDigits == 2)
        t.Year += t.Year < 70 ? 2000 : 1900;
    if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 ||
        t.Second > 59)
        return std::nullopt;
    return t;
}

int CompareStamps(BytesView a, BytesView b) {
    const auto ta = ReadStamp(a);
    const auto tb = ReadStamp(b);
    if (!ta && !tb)
        return 0;
    if (!ta)
        return -1;
    if (!tb)
        return 1;
    if (*ta < *tb)
        return -1;
    return *ta == *tb ? 0 : 1;
}

} // namespace quorix
