#pragma once
// A walk over MessagePack bytes that checks their shape before a parser builds anything from
// them: one whole value, containers nested no deeper than a limit and holding no more than a
// limit of entries each. The walk keeps its own stack, so hostile nesting cannot exhaust the
// thread's, and it allocates nothing for strings or binaries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace drill {

struct MessagePackLimits {
    std::size_t maxDepth = 32;      // containers inside containers
    std::size_t maxEntries = 4096;  // elements of one array, or pairs of one map
};

struct MessagePackProblem {
    bool beyondLimits = false;  // well-formed as far as read, but too deep or too big
    std::string reason;         // e.g. "nested deeper than 32 levels"
};

// nullopt when bytes are one MessagePack value within the limits.
std::optional<MessagePackProblem> checkMessagePackShape(std::span<const std::uint8_t> bytes,
                                                        const MessagePackLimits& limits);

}  // namespace drill
