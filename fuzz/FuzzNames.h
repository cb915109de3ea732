#pragma once
// Settings section and key names made from fuzz input.
#include <string>
#include <string_view>

// Letters, digits and dots of `raw`, so that the name reads back as itself.
inline std::string NameFrom(std::string_view raw, const char* fallback) {
    std::string out;
    for (char c : raw)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.')
            out += c;
    return out.empty() ? fallback : out;
}
