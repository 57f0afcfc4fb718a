#pragma once
// A one-line progress report that rewrites itself on a terminal ("dig 120/1000, 8.3 digs/s,
// 1m46s left") and says nothing when the stream is not a terminal (a file, a pipe, CI).

#include <chrono>
#include <cstdio>
#include <string>

namespace drill {

class ProgressLine {
public:
    // Shows on `stream` only if it is a terminal; `force` decides instead (tests).
    explicit ProgressLine(std::FILE* stream, int total, int force = -1);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return enabled_; }
    // Redraws at most a few times a second, and always for the last dig.
    void update(int done);
    // Clears the line so that what follows starts on a clean one.
    void finish();

    // The text of the line, without the carriage return.
    static std::string text(int done, int total, double seconds);

private:
    std::FILE* stream_;
    int total_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
};

}  // namespace drill
