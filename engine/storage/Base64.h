#pragma once
// Standard Base64 (RFC 4648, section 4: the "+/" alphabet with "=" padding).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
    static std::string encode(std::span<const std::uint8_t> bytes);

    // Strict: the length is a multiple of 4, only alphabet characters, padding only at the end
    // and the unused bits of the last group zero, so every text has one decoding and one
    // encoding. Anything else (whitespace included) gives nullopt.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

}  // namespace engine
