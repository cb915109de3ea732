#pragma once
// Stamps (first registration, last pick) read as times, so that two of them compare as the
// moments they name and not as text: "2024/1/5 9:03:00" is before "2024/01/15 10:00:00".
#include "core/text/Bytes.h"

#include <optional>
#include <tuple>

namespace quorix {

struct StampTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    auto operator<=>(const StampTime&) const = default;
};

// "year/month/day hour:minute:second" (digits, a two-digit year read as 1970-2069), or
// nothing when the text does not read so (a stamp of another form, an impossible date).
std::optional<StampTime> ReadStamp(BytesView text);

// <0 when `a` is earlier than `b`, >0 when later, 0 when equal. A stamp that does not read
// as a time is earlier than one that does; two that do not read are equal.
int CompareStamps(BytesView a, BytesView b);

} // namespace quorix
