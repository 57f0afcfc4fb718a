/*
 * Walks a MessagePack byte string without building any values, to tell whether it holds exactly
 * one complete value within the given limits. A cursor moves over the bytes while a stack of
 * counters remembers how many values each open container still expects, so nesting uses no
 * recursion. Each round reads one type byte, then either skips the payload or opens a container.
 * The first problem ends the walk, flagged true for an exceeded limit and false for malformed
 * bytes; no problem gives nullopt.
 */
#include "data/persistence/MessagePackShape.h"

#include <fmt/format.h>

#include <vector>

namespace drill {

namespace {

// Keeps at_ <= bytes_.size() at all times. A read or skip that does not fit returns false and
// leaves the position where it was.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool done() const { return at_ == bytes_.size(); }
    std::size_t offset() const { return at_; }

    // Reads a big-endian unsigned number of n bytes; false when the bytes run out.
    bool read(std::size_t n, std::uint64_t& out) {
        // Comparing with the bytes left, not at_ + n with the size, avoids a sum that could wrap;
        // the subtraction cannot go below zero.
        if (bytes_.size() - at_ < n) return false;
        out = 0;
        // The bytes 0x01 0x2c give 1 << 8 | 0x2c = 300.
        for (std::size_t i = 0; i < n; ++i) out = out << 8 | bytes_[at_++];
        return true;
    }
    bool skip(std::uint64_t n) {
        if (bytes_.size() - at_ < n) return false;
        // The cast loses nothing, as n is now known to be no larger than the bytes left.
        at_ += static_cast<std::size_t>(n);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<MessagePackProblem> checkMessagePackShape(std::span<const std::uint8_t> bytes,
                                                        const MessagePackLimits& limits) {
    Cursor in(bytes);
    // Values still to read in each open container, innermost last; the bottom entry is the
    // single top-level value.
    std::vector<std::uint64_t> pending{1};
    const auto malformed = [](std::string reason) {
        return MessagePackProblem{false, std::move(reason)};
    };
    const auto truncated = [&] {
        return malformed(fmt::format("the bytes end inside a value (at byte {})", in.offset()));
    };
    while (!pending.empty()) {
        // A finished container is dropped here, and so is an empty one, which was pushed with a
        // count of 0.
        if (pending.back() == 0) {
            pending.pop_back();
            continue;
        }
        // The value is counted off its container before its header is read, because a container
        // pushed below becomes the new back().
        --pending.back();
        std::uint64_t tag = 0;
        // Empty input fails here at byte 0, since the top-level value is still owed.
        if (!in.read(1, tag)) return truncated();

        std::uint64_t size = 0;  // payload bytes to skip, or entries of a container
        bool container = false;
        bool map = false;
        bool ok = true;
        // 0xc1 is left out so that it reaches the switch's default and is reported. The branches
        // below test only upper ends, so their order matters: 0x80 to 0x8f is what remains for the
        // next one.
        if (tag <= 0x7f || tag >= 0xe0 || (tag >= 0xc0 && tag <= 0xc3 && tag != 0xc1)) {
            // fixint, nil, false, true
        } else if (tag <= 0x8f) {
            container = map = true;
            size = tag & 0x0f;
        } else if (tag <= 0x9f) {
            container = true;
            size = tag & 0x0f;
        } else if (tag <= 0xbf) {
            size = tag & 0x1f;  // fixstr
        } else {
            switch (tag) {
                case 0xc4:
                case 0xd9:
                    ok = in.read(1, size);
                    break;  // bin8, str8
                case 0xc5:
                case 0xda:
                    ok = in.read(2, size);
                    break;  // bin16, str16
                case 0xc6:
                case 0xdb:
                    ok = in.read(4, size);
                    break;  // bin32, str32
                case 0xc7:
                    // The length must be read before the type byte is skipped; it counts the data
                    // alone, so the type is not part of size.
                    ok = in.read(1, size) && in.skip(1);
                    break;  // ext8: length, type
                case 0xc8:
                    ok = in.read(2, size) && in.skip(1);
                    break;
                case 0xc9:
                    ok = in.read(4, size) && in.skip(1);
                    break;
                case 0xca:
                    size = 4;
                    break;  // float32
                case 0xcb:
                    size = 8;
                    break;  // float64
                case 0xcc:
                case 0xd0:
                    size = 1;
                    break;
                case 0xcd:
                case 0xd1:
                    size = 2;
                    break;
                case 0xce:
                case 0xd2:
                    size = 4;
                    break;
                case 0xcf:
                case 0xd3:
                    size = 8;
                    break;
                case 0xd4:
                    // There is no length byte here, so size includes the type byte: 1 + 1 = 2, up
                    // to 1 + 16 = 17 for 0xd8.
                    size = 2;
                    break;  // fixext: type and 1, 2, 4, 8 or 16 bytes
                case 0xd5:
                    size = 3;
                    break;
                case 0xd6:
                    size = 5;
                    break;
                case 0xd7:
                    size = 9;
                    break;
                case 0xd8:
                    size = 17;
                    break;
                case 0xdc:
                    container = true;
                    ok = in.read(2, size);
                    break;
                case 0xdd:
                    container = true;
                    ok = in.read(4, size);
                    break;
                case 0xde:
                    container = map = true;
                    ok = in.read(2, size);
                    break;
                case 0xdf:
                    container = map = true;
                    ok = in.read(4, size);
                    break;
                default:
                    return malformed(fmt::format("byte {} is not a MessagePack type (0x{:02x})",
                                                 in.offset() - 1, tag));
            }
        }
        if (!ok) return truncated();
        if (!container) {
            if (!in.skip(size)) return truncated();
            continue;
        }
        // Tested on the announced count, before any entry is read. A map counts in pairs here.
        if (size > limits.maxEntries)
            return MessagePackProblem{
                true, fmt::format("a {} of {} entries (at most {})", map ? "map" : "list", size,
                                  limits.maxEntries)};
        // pending holds the top-level slot besides the open containers.
        if (pending.size() > limits.maxDepth)
            return MessagePackProblem{true,
                                      fmt::format("nested deeper than {} levels", limits.maxDepth)};
        // A map entry is two values, key and value, so 3 pairs leave 6 to read. Keys may be of any
        // type. The count has at most 32 bits, so doubling it cannot overflow.
        pending.push_back(map ? size * 2 : size);
    }
    // The one top-level value is complete here: the bytes 01 02 stop after the first and report
    // extra bytes from byte 1.
    if (!in.done())
        return malformed(fmt::format("extra bytes after the value (from byte {})", in.offset()));
    return std::nullopt;
}

}  // namespace drill
