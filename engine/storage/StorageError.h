#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A preference store that cannot be opened, read or written; the message names the file.
// damaged() tells a file that is not a sound store (random bytes, cut short, failing its check)
// from a store that could not be reached this time (locked, no permission, disk full).
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message, bool damaged = false)
        : std::runtime_error(message), damaged_(damaged) {}
    bool damaged() const { return damaged_; }

private:
    bool damaged_ = false;
};

}  // namespace engine
