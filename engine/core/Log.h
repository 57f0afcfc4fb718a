#pragma once
// The engine log. Messages go to standard output unless a sink is installed; tests install
// a capturing sink to assert on a run's story.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    Log();

    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warning(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }
    void write(LogLevel level, std::string_view message);

    // Replaces the sink; an empty sink restores standard output.
    void setSink(Sink sink);

    // The text a line gets on standard output: warnings and errors carry a prefix.
    static std::string format(LogLevel level, std::string_view message);

    // While held, lines for standard output (of every log without a sink) wait, in order,
    // until holdOutput(false); a warning or an error sends them at once, itself after them.
    // A browser's main loop holds a frame's lines: each is a console call there, which costs
    // more the deeper the call stack it is made from.
    static void holdOutput(bool hold);

private:
    Sink sink_;
};

// A sink that keeps every line, for tests and for the headless runner's checks.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    // Index of the first line containing text, or -1.
    int indexOf(std::string_view text) const;

private:
    Log& log_;
    std::vector<std::string> lines_;
};

}  // namespace engine
