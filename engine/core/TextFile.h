#pragma once
// Reading a small text file that comes from outside (a designer file, a scenario script): only a
// regular file, and only up to a size, so a pipe, a device or a huge file gives one clear error
// instead of a hang or a run out of memory.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The whole file. Throws TextFileError whose message says why ("cannot open the file (No such
// file or directory)", "not a regular file", "larger than 4194304 bytes"), without the path:
// the caller names the file its own way.
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
std::string readTextFile(const std::string& path, std::size_t maxBytes);

// A piece of outside text for a message: at most maxChars characters in single quotes, control
// characters and quotes escaped, "..." after a cut; so a long or multi-line token never floods
// or splits a message.
std::string quotedExcerpt(std::string_view text, std::size_t maxChars = 40);

}  // namespace engine
