#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A preference store that cannot be opened, read or written; the message names the file.
class StorageError : public std::runtime_error {
public:
    explicit StorageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
