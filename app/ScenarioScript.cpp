/*
 * Turns scenario text into a list of timed commands, one for each line that is not blank once its
 * comment is cut. The first word of a line picks the command, and small helpers read points,
 * numbers and durations from the rest. They throw std::invalid_argument with the bare reason, and
 * parse() adds the file name and line number. load() reads a file and hands its text to parse();
 * duration() sums the time of the finished list.
 */
#include "app/ScenarioScript.h"

#include <fmt/format.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/core/TextFile.h"

namespace drill {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// std::stof stops at the first character it cannot use, so the count of characters read must match
// the whole word: "1.5s" reads 3 of 4 and is refused. It also accepts "inf" and "nan", which the
// finite check turns away.
float number(const std::string& text, const std::string& what) {
    std::size_t used = 0;
    float v = 0.0f;
    try {
        v = std::stof(text, &used);
    } catch (const std::exception&) {
        // Words are never empty, so a count of 0 cannot match and a failed conversion ends in the
        // same error.
        used = 0;
    }
    if (used != text.size() || !std::isfinite(v))
        throw std::invalid_argument(what + ": expected a number, got " +
                                    engine::quotedExcerpt(text));
    return v;
}

float seconds(const std::string& text) {
    const float v = number(text, "seconds");
    if (v < 0.0f || v > ScenarioScript::kMaxStepSeconds)
        throw std::invalid_argument(fmt::format("seconds: expected a number from 0 to {}, got {}",
                                                ScenarioScript::kMaxStepSeconds,
                                                engine::quotedExcerpt(text)));
    return v;
}

// Reads "screen X Y" or "world X Y" starting at w[i].
void readPoint(const std::vector<std::string>& w, std::size_t i, ScenarioCommand& c) {
    // With i = 1 a point needs four words, the command included; checking first keeps the indexing
    // below in range.
    if (w.size() < i + 3)
        throw std::invalid_argument("expected 'screen X Y' or 'world X Y' after " +
                                    engine::quotedExcerpt(w[0]));
    if (w[i] == "screen")
        c.space = ScenarioCommand::Space::Screen;
    else if (w[i] == "world")
        c.space = ScenarioCommand::Space::World;
    else
        throw std::invalid_argument("expected 'screen' or 'world', got " +
                                    engine::quotedExcerpt(w[i]));
    c.point = {number(w[i + 1], "x"), number(w[i + 2], "y")};
}

ScenarioCommand parseLine(const std::vector<std::string>& w) {
    ScenarioCommand c;
    const std::string& verb = w[0];
    auto expectCount = [&](std::size_t n) {
        if (w.size() != n)
            throw std::invalid_argument(
                engine::quotedExcerpt(verb) + " takes " + std::to_string(n - 1) +
                (n == 2 ? " argument, got " : " arguments, got ") + std::to_string(w.size() - 1));
    };
    if (verb == "wait") {
        expectCount(2);
        c.kind = ScenarioCommand::Kind::Wait;
        c.seconds = seconds(w[1]);
    } else if (verb == "press") {
        c.kind = ScenarioCommand::Kind::Press;
        readPoint(w, 1, c);
        // readPoint() has already refused too few words, so this catches extra ones, as in "press
        // screen 1 2 3".
        expectCount(4);
    } else if (verb == "move") {
        c.kind = ScenarioCommand::Kind::Move;
        readPoint(w, 1, c);
        // Without "over" the seconds stay 0 and the move is immediate; five words fit neither
        // form.
        if (w.size() == 6 && w[4] == "over")
            c.seconds = seconds(w[5]);
        else if (w.size() != 4)
            throw std::invalid_argument("expected 'move screen|world X Y [over SECONDS]'");
    } else if (verb == "release") {
        c.kind = ScenarioCommand::Kind::Release;
        // A bare release keeps Space::None, which tells it from one with a point.
        if (w.size() > 1) {
            readPoint(w, 1, c);
            expectCount(4);
        }
    } else if (verb == "click") {
        expectCount(2);
        c.kind = ScenarioCommand::Kind::Click;
        c.path = w[1];
    } else {
        throw std::invalid_argument("unknown command " + engine::quotedExcerpt(verb) +
                                    " (expected wait, press, move, release or click)");
    }
    return c;
}

}  // namespace

ScenarioScript ScenarioScript::parse(const std::string& text, const std::string& fileName) {
    ScenarioScript script;
    script.fileName = fileName;
    std::istringstream in(text);
    int lineNo = 0;
    double total = 0.0;  // waits and moves so far
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto w = words(line);
        // The line is already counted, so blank and comment lines do not shift the numbers in
        // errors.
        if (w.empty()) continue;
        try {
            ScenarioCommand c = parseLine(w);
            c.line = lineNo;
            // Only wait and move set seconds. The limit itself is allowed: 24 waits of 3600 s give
            // 86400 and pass.
            total += c.seconds;
            if (total > kMaxTotalSeconds)
                throw std::invalid_argument(
                    fmt::format("the script runs past {} s of game time", kMaxTotalSeconds));
            script.commands.push_back(std::move(c));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(fileName + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    return script;
}

ScenarioScript ScenarioScript::load(const std::string& path) {
    std::string text;
    try {
        text = engine::readTextFile(path, kMaxFileBytes);
    } catch (const engine::TextFileError& e) {
        throw std::invalid_argument(path + ": the scenario file: " + e.what());
    }
    // Called outside the try, as parse() already puts the path in its messages.
    return parse(text, path);
}

double ScenarioScript::duration() const {
    double total = 0.0;
    for (const auto& c : commands)
        if (c.kind == ScenarioCommand::Kind::Wait || c.kind == ScenarioCommand::Kind::Move)
            total += c.seconds;
    return total;
}

}  // namespace drill
