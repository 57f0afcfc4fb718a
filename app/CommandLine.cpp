/*
 * Turns argv into an AppOptions or an exit code. Options are registered on one CLI app and bound
 * to a local AppOptions, a SimulationOptions or plain locals, which the parse fills while the
 * checks attached to single options turn down bad text. Rules that involve several options run
 * after the parse, when it is known which ones were given. Failures of both kinds travel as CLI
 * exceptions to the handlers at the end, which print help, the version or a one-line message.
 */
#include <cstdio>
#include <regex>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "engine/core/TextFile.h"

namespace drill {

namespace {

// A day of game time: 5 million frames headless, and a frame count that fits every counter.
constexpr double kMaxSeconds = 86400.0;
// Seeds are 32-bit: the bot's --jobs count on from --seed without wrapping.
constexpr unsigned long long kMaxSeed = 4294967295ULL;

// "WxH" with both sides between 16 and 16384 pixels.
std::string readSize(const std::string& text, int& w, int& h) {
    // The match covers the whole text, so "1080x1920px" is refused. At most five digits a side
    // keep std::stoi from overflowing: 99999 converts and then fails the range check, while six
    // digits do not match at all.
    static const std::regex pattern(R"((\d{1,5})x(\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) return "expected WIDTHxHEIGHT, e.g. 1080x1920";
    w = std::stoi(m[1]);
    h = std::stoi(m[2]);
    // The limits themselves pass. By now w and h are already overwritten, so after a non-empty
    // answer the caller must drop them; parseCommandLine does so by throwing.
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        return "both sides must be between 16 and 16384 pixels";
    // An empty string means success, the same convention the CLI checks below follow.
    return {};
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    AppOptions o;
    CLI::App app{"An arcade game about drilling: draw the drill's route with the mouse."};
    app.name("drill");
    app.set_version_flag("--version", std::string("drill ") + DRILL_VERSION);
    app.add_flag("--headless", o.headless, "Run the game with no window, at a fixed step");
    double seconds = 0.0;
    // Parsed into a local, because o.seconds must stay empty when the option is absent: the runner
    // then picks its own length. The kept option pointer tells the two cases apart after the
    // parse.
    auto* secondsOpt =
        app.add_option("--seconds", seconds,
                       "Game time to run for headless (default 5, or the scenario's length plus "
                       "1), or before --screenshot is taken")
            ->check(
                [](const std::string& text) -> std::string {
                    // std::stod throws on text with no number in it and on values a double cannot
                    // hold; both end in the message below.
                    try {
                        std::size_t used = 0;
                        const double v = std::stod(text, &used);
                        // The used count catches trailing text: "5s" converts to 5 but uses 1 of 2
                        // characters. Infinity fails the upper limit, and NaN fails both
                        // comparisons.
                        if (used == text.size() && v >= 0.0 && v <= kMaxSeconds) return {};
                    } catch (const std::exception&) {
                    }
                    return "expected a number of seconds from 0 to 86400 (a day), got " +
                           engine::quotedExcerpt(text);
                },
                "SECONDS");
    app.add_option("--seed", o.seed,
                   "Seed of the shared random generator, 0 to 4294967295 (default 1)")
        ->check(
            [](const std::string& text) -> std::string {
                // Digits only: a sign or a wrap-around would name another seed's game.
                const bool digits = !text.empty() && text.size() <= 10 &&
                                    text.find_first_not_of("0123456789") == std::string::npos;
                // The digits test must come first: with ten digits at most std::stoull neither
                // throws nor overflows. 4294967296 also has ten digits, so the comparison is what
                // refuses it.
                if (digits && std::stoull(text) <= kMaxSeed) return {};
                return "expected a whole number from 0 to 4294967295, got " +
                       engine::quotedExcerpt(text);
            },
            "SEED");
    app.add_option("--scenario", o.scenario,
                   "Scenario script for the headless runner (one command a line)")
        ->check(CLI::ExistingFile);
    // Held as text until after the parse, when readSize splits it into the two sides.
    std::string size;
    auto* sizeOpt =
        app.add_option("--size", size, "Screen size in pixels, WIDTHxHEIGHT (default 1080x1920)");
    app.add_option("--data-dir", o.dataDir,
                   "Folder of the saved progress (default: $XDG_DATA_HOME/drill or "
                   "~/.local/share/drill)");
    app.add_option("--assets", o.assetsDir, "Folder of the designer files (default: ./assets)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--print-save", o.printSave, "Print the stored player record as JSON and exit");
    app.add_option("--screenshot", o.screenshot,
                   "Render, write a PNG to this file after --seconds and exit");
    // Filled by the bot's options whether or not --simulate is given; it reaches the result only
    // through the copy into o.simulate.
    SimulationOptions sim;
    auto* simulateOpt =
        app.add_option("--simulate", sim.digs,
                       "Let the balancing bot play N digs headless and write the economy to --out")
            ->check(CLI::Range(1, 1000000));
    std::string route = "ore", rule = "cheapest";
    // Builds a check that accepts exactly the listed words. The inner lambda holds its own copy of
    // the names, since it runs during the parse, after this call has returned.
    auto oneOf = [](std::vector<std::string> names) {
        return [names](const std::string& text) -> std::string {
            for (const std::string& n : names)
                if (n == text) return {};
            std::string expected;
            // For {"down", "ore"} this gives "down or ore": the separator is left out while the
            // text is still empty.
            for (const std::string& n : names) expected += (expected.empty() ? "" : " or ") + n;
            return "expected " + expected + ", got " + engine::quotedExcerpt(text);
        };
    };
    app.add_option("--route", route, "The bot's route: down or ore (default ore)")
        ->check(oneOf({"down", "ore"}), "down|ore");
    app.add_option("--upgrades", rule,
                   "The bot's upgrade rule: cheapest (buy the cheapest affordable next level, "
                   "repeat)")
        ->check(oneOf({"cheapest"}), "cheapest");
    auto* outOpt = app.add_option("--out", sim.outDir,
                                  "Folder of the simulation's CSV, plot and log (default ./sim)");
    auto* jobsOpt = app.add_option("--jobs", sim.jobs,
                                   "Seeds played side by side as separate processes, from "
                                   "--seed on (default 1)")
                        ->check(CLI::Range(1, 256));
    try {
        app.parse(argc, argv);
        // An option tests true when it was given on the command line, so the default size stays in
        // place otherwise and sizeGiven stays false.
        if (*sizeOpt) {
            if (std::string why = readSize(size, o.width, o.height); !why.empty())
                throw CLI::ValidationError("--size", why + ", got " + engine::quotedExcerpt(size));
            o.sizeGiven = true;
        }
        if (*secondsOpt) o.seconds = seconds;
        // A scenario needs a run that plays it: the headless one or the screenshot mode.
        if (!o.scenario.empty() && !o.headless && o.screenshot.empty())
            throw CLI::ValidationError("--scenario", "needs --headless or --screenshot");
        if (*simulateOpt) {
            if (!o.scenario.empty() || !o.screenshot.empty() || o.printSave)
                throw CLI::ValidationError("--simulate",
                                           "plays on its own; drop --scenario, --screenshot "
                                           "and --print-save");
            // An explicit --out "" replaces the default folder with nothing, so it is refused
            // here.
            if (sim.outDir.empty()) throw CLI::ValidationError("--out", "needs a folder");
            // The check on --route let only "down" and "ore" through, so anything but "down" is
            // "ore". The upgrade rule has a single accepted word and needs no test.
            sim.route = route == "down" ? RoutePolicy::StraightDown : RoutePolicy::NearestOre;
            sim.upgrades = UpgradeRule::Cheapest;
            o.simulate = sim;
        } else if (*outOpt || *jobsOpt) {
            // Without the bot these two would have no effect, so they are refused. When both are
            // given, the message names --out.
            throw CLI::ValidationError(*outOpt ? "--out" : "--jobs", "needs --simulate N");
        }
    } catch (const CLI::CallForHelp&) {
        // CLI11 derives the help and version requests from ParseError, so their handlers must
        // stand before the general one; after it, --help would end with code 2.
        std::fputs(app.help().c_str(), stdout);
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion& e) {
        // The exception's text is the version string registered above.
        std::printf("%s\n", e.what());
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        // Cutting at the first line break keeps the promise of a one-line message.
        if (auto nl = message.find('\n'); nl != std::string::npos) message.resize(nl);
        std::fprintf(stderr, "drill: %s (see drill --help)\n", message.c_str());
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace drill
