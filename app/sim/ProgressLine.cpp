/*
 * Rewrites one terminal line in place: update() returns to its start and prints the new text,
 * finish() wipes it. The shown_ flag ties them together: it is set only by a draw, so on a stream
 * that is not a terminal finish() writes nothing either.
 */
#include "app/sim/ProgressLine.h"

#include <cmath>

#include <fmt/format.h>
#include <unistd.h>

namespace drill {

ProgressLine::ProgressLine(std::FILE* stream, int total, int force)
    : stream_(stream),
      total_(total),
      enabled_(force >= 0 ? force != 0 : isatty(fileno(stream)) != 0),
      start_(std::chrono::steady_clock::now()) {}

ProgressLine::~ProgressLine() {
    finish();
}

std::string ProgressLine::text(int done, int total, double seconds) {
    std::string line = fmt::format("dig {}/{}", done, total);
    // No rate can be worked out yet, and going on would divide by zero.
    if (done <= 0 || seconds <= 0) return line;
    const double rate = done / seconds;
    // The rate is the mean since the start: at 8.3 digs/s, 880 digs left take 106 s, shown as
    // 1m46s.
    const long left = std::lround((total - done) / rate);
    line += fmt::format(", {:.1f} digs/s, ", rate);
    line += left >= 60 ? fmt::format("{}m{:02}s left", left / 60, left % 60)
                       : fmt::format("{}s left", left);
    return line;
}

void ProgressLine::update(int done) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    // The first draw and the last dig skip the wait.
    if (shown_ && done < total_ && now - lastDrawn_ < std::chrono::milliseconds(250)) return;
    lastDrawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // \x1b[K clears what a longer earlier line left behind.
    std::fprintf(stream_, "\r%s\x1b[K", text(done, total_, seconds).c_str());
    std::fflush(stream_);
    shown_ = true;
}

void ProgressLine::finish() {
    if (!shown_) return;
    std::fprintf(stream_, "\r\x1b[K");
    std::fflush(stream_);
    shown_ = false;
}

}  // namespace drill
