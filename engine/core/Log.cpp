/*
 * Routes a message to the installed sink or, without one, to standard output, where info lines may
 * wait in a buffer shared by all logs. LogCapture installs itself as a sink and keeps the
 * formatted lines for searching.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {

// Only a browser's main loop holds (one thread there); elsewhere both stay untouched.
bool holding = false;
std::string held;  // lines, each ended by a newline

void sendHeld() {
    if (held.empty()) return;
    std::fwrite(held.data(), 1, held.size(), stdout);
    std::fflush(stdout);
    held.clear();
}

}  // namespace

Log::Log() = default;

std::string Log::format(LogLevel level, std::string_view message) {
    switch (level) {
        case LogLevel::Warning:
            return "warning: " + std::string(message);
        case LogLevel::Error:
            return "error: " + std::string(message);
        case LogLevel::Info:
            break;
    }
    return std::string(message);
}

void Log::write(LogLevel level, std::string_view message) {
    if (sink_) {
        // The sink gets the bare message and its level; adding the prefix is left to it.
        sink_(level, message);
        return;
    }
    const std::string line = format(level, message);
    if (holding && level == LogLevel::Info) {
        held += line;
        held += '\n';
        return;
    }
    // Waiting lines go first to keep the order: with "a" held, an error "b" prints a, then error:
    // b.
    sendHeld();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Log::holdOutput(bool hold) {
    holding = hold;
    if (!hold) sendHeld();
}

void Log::setSink(Sink sink) {
    sink_ = std::move(sink);
}

LogCapture::LogCapture(Log& log) : log_(log) {
    log_.setSink(
        [this](LogLevel level, std::string_view m) { lines_.push_back(Log::format(level, m)); });
}

// The sink lambda points at this capture, so it must leave the log before lines_ is destroyed; the
// log has to outlive the capture.
LogCapture::~LogCapture() {
    log_.setSink({});
}

bool LogCapture::contains(std::string_view text) const {
    return indexOf(text) >= 0;
}

int LogCapture::indexOf(std::string_view text) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
