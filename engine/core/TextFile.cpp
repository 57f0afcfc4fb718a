/*
 * Reads a whole regular file into a string under a size cap, and turns outside text into a short
 * quoted form for messages. The reader opens the file, checks its kind and size, then reads to the
 * end, since the size may change meanwhile. Each failure is thrown as TextFileError, and the
 * descriptor closes itself on every way out.
 */
#include "engine/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string readTextFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking: opening a pipe for reading would wait for a writer.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        throw TextFileError(fmt::format("cannot open the file ({})", std::strerror(errno)));
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks concern the very file that is read.
    if (::fstat(fd.get(), &info) != 0)
        throw TextFileError(fmt::format("cannot read the file ({})", std::strerror(errno)));
    if (!S_ISREG(info.st_mode)) throw TextFileError("not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        throw TextFileError(fmt::format("larger than {} bytes", maxBytes));
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            // The file may have grown since: read on, up to the cap.
            if (text.size() > maxBytes)
                throw TextFileError(fmt::format("larger than {} bytes", maxBytes));
            // The end shows only when read() returns 0, which needs free room: a 10-byte file
            // fills its buffer, grows it to 4106, reads 0 and is cut back to 10. The buffer never
            // exceeds maxBytes + 4096.
            text.resize(text.size() + 4096);
        }
        const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw TextFileError(fmt::format("cannot read the file ({})", std::strerror(errno)));
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) throw TextFileError(fmt::format("larger than {} bytes", maxBytes));
    text.resize(used);
    return text;
}

std::string quotedExcerpt(std::string_view text, std::size_t maxChars) {
    std::string out = "'";
    std::size_t shown = 0;
    for (const char c : text) {
        // Tested only when another character follows, so with maxChars 3 "abc" stays whole and
        // "abcd" becomes 'abc...'. An escape counts as one.
        if (shown == maxChars) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\'' || c == '\\')
            out += std::string("\\") + c;
        else if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
        ++shown;
    }
    return out + "'";
}

}  // namespace engine
