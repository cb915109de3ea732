#pragma once
// The error the custom components raise when asked to do something they cannot: it carries
// the Japanese text (UTF-8) that the application's error box shows.
#include <stdexcept>
#include <string>

namespace quorix {

class EInvalidOperation : public std::runtime_error {
public:
    explicit EInvalidOperation(const std::string& message) : std::runtime_error(message) {}
};

} // namespace quorix
