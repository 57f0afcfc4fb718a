#include "app/sim/Simulation.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/sim/Bot.h"
#include "app/sim/EconomyPlot.h"
#include "app/sim/Pacing.h"
#include "app/sim/ProgressLine.h"
#include "app/sim/SimulationJobs.h"
#include "app/sim/StopSignal.h"
#include "app/sim/Summary.h"
#include "app/sim/SystemInfo.h"
#include "engine/core/Engine.h"

namespace drill {

namespace fs = std::filesystem;

namespace {

// The game log of the run goes to a file; warnings and errors are counted, and errors also
// reach the terminal with the dig they happened in.
class RunLog {
public:
    RunLog(engine::Log& log, const fs::path& file, std::function<int()> digsDone)
        : log_(log), out_(file), digsDone_(std::move(digsDone)) {
        if (!out_) throw std::runtime_error("cannot write " + file.string());
        log_.setSink([this](engine::LogLevel level, std::string_view message) {
            out_ << engine::Log::format(level, message) << '\n';
            if (level == engine::LogLevel::Warning) ++warnings;
            if (level != engine::LogLevel::Error) return;
            if (++errors <= kShownErrors)
                std::fprintf(stderr, "drill: dig %d: %.*s\n", digsDone_() + 1,
                             static_cast<int>(message.size()), message.data());
        });
    }
    ~RunLog() { log_.setSink({}); }

    int warnings = 0;
    int errors = 0;
    static constexpr int kShownErrors = 20;

private:
    engine::Log& log_;
    std::ofstream out_;
    std::function<int()> digsDone_;
};

std::ofstream openFile(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return out;
}

// A fresh folder for the record the bot plays on; removed when the run ends.
class RecordFolder {
public:
    explicit RecordFolder(const std::string& from) {
        std::random_device rd;
        path_ = fs::temp_directory_path() / fmt::format("drill-sim-{:08x}{:08x}", rd(), rd());
        fs::create_directories(path_);
        if (from.empty()) return;
        // A copy: the balancing bot never changes a player's own record.
        for (const char* name : {"prefs.sqlite", "prefs.sqlite-wal"}) {
            const fs::path file = GameSession::dataDir(from) / name;
            if (fs::exists(file)) fs::copy_file(file, path_ / name);
        }
    }
    ~RecordFolder() {
        std::error_code ignored;
        // The game that played on the folder has closed its store by now (it was made after
        // this folder): the record is whole in its one file.
        if (!keepIn_.empty()) {
            fs::create_directories(keepIn_, ignored);
            // A log left by an earlier game on the kept copy belongs to another file.
            for (const char* journal : {"prefs.sqlite-wal", "prefs.sqlite-shm"})
                fs::remove(keepIn_ / journal, ignored);
            fs::copy_file(path_ / "prefs.sqlite", keepIn_ / "prefs.sqlite",
                          fs::copy_options::overwrite_existing, ignored);
        }
        fs::remove_all(path_, ignored);
    }
    // Where the record the bot played on is left when the run ends: a record past the
    // tutorial, with the upgrades it bought, to play on (`--data-dir <out>/record`).
    void keepIn(const fs::path& folder) { keepIn_ = folder; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    fs::path keepIn_;
};

}  // namespace

int runSimulation(const AppOptions& options, const std::string& programPath) {
    const SimulationOptions& sim = *options.simulate;
    catchStopSignals();
    if (sim.jobs > 1) return runSimulationJobs(options, programPath);

    const fs::path out = sim.outDir;
    fs::create_directories(out);
    RecordFolder record(options.dataDir);
    record.keepIn(out / "record");
    AppOptions gameOptions = options;
    gameOptions.headless = true;
    gameOptions.dataDir = record.path().string();

    GameSession session(gameOptions);
    engine::Engine& e = session.engine();
    const GameConfig& config = session.config();

    std::vector<std::string> oreKinds;
    for (const MineableTemplate& ore : config.mineables)
        oreKinds.emplace_back(mineableTypeName(ore.Type));
    std::ofstream digsCsv = openFile(out / "digs.csv");
    std::ofstream timingCsv = openFile(out / "timing.csv");
    digsCsv << digCsvHeader(oreKinds) << '\n';
    timingCsv << timingCsvHeader() << '\n';

    std::vector<DigRecord> records;
    std::vector<DigTiming> timings;
    ProgressLine progress(stderr, sim.digs);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point started = Clock::now();
    Clock::time_point lastDig = started;

    Bot bot(session, sim, [&](const DigRecord& r) {
        const Clock::time_point now = Clock::now();
        const DigTiming t{r.dig, std::chrono::duration<double, std::milli>(now - lastDig).count(),
                          residentKiB()};
        lastDig = now;
        digsCsv << digCsvLine(r) << '\n' << std::flush;
        timingCsv << timingCsvLine(t) << '\n' << std::flush;
        records.push_back(r);
        timings.push_back(t);
        progress.update(r.dig);
    });
    RunLog log(e.log(), out / "game.log", [&bot] { return bot.digsDone(); });

    e.clock().useFixedFrames(1.0f / 60.0f);
    session.start();
    progress.update(0);
    long long frames = 0;
    while (!bot.finished() && !stopSignal()) {
        bot.beforeFrame();
        e.runFrame(e.clock().frameStep());
        ++frames;
    }
    progress.finish();
    if (const int signal = stopSignal()) {
        // The record folder goes with this scope; what was written so far stays in --out.
        e.quit();
        std::fprintf(stderr, "drill: the simulation was stopped (signal %d) after %d digs\n",
                     signal, bot.digsDone());
        return 128 + signal;
    }
    e.log().info(fmt::format("Bot: {} digs in {} frames", bot.digsDone(), frames));
    e.quit();
    const double wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();

    const UpgradeTables tables = upgradeTablesOf(config);
    std::string report = fmt::format("Simulation: seed {}, route {}, upgrades {}\n", options.seed,
                                     routePolicyName(sim.route), upgradeRuleName(sim.upgrades));
    report += formatSummary(summarize(records, tables));
    report += formatPacing(measurePacing(records, tables), targetsFor(sim.route));
    report += fmt::format("  ledger: held after {} (rewards taken {}, prices paid {})\n",
                          bot.failed() ? fmt::format("{} dig{}, then the run failed",
                                                     records.size(), records.size() == 1 ? "" : "s")
                                       : std::string("every dig"),
                          bot.ledger().rewardsTaken(), bot.ledger().pricesPaid());
    if (!timings.empty()) {
        const DigTiming& early = timings[std::min<std::size_t>(timings.size(), 50) - 1];
        report += fmt::format(
            "  resident memory: {:.1f} MiB after dig {}, {:.1f} MiB after dig {} ({:+} KiB)\n",
            early.residentKiB / 1024.0, early.dig, timings.back().residentKiB / 1024.0,
            timings.back().dig, timings.back().residentKiB - early.residentKiB);
    }
    report += fmt::format("  speed: {:.2f} digs a wall second, {:.1f} game seconds a dig\n",
                          records.size() / std::max(wallSeconds, 1e-9),
                          records.empty() ? 0.0 : e.clock().time() / records.size());
    report += fmt::format("  log: {} errors, {} warnings ({})\n", log.errors, log.warnings,
                          (out / "game.log").string());

    int status = 0;
    // A long run must not grow: what dig 50 holds is what every later dig may hold, give or take
    // a MiB of allocator slack. Under AddressSanitizer freed memory waits in its quarantine, so
    // there the figure is reported but proves nothing.
#if defined(DRILL_ASAN)
    constexpr bool kMemoryIsChecked = false;
#else
    constexpr bool kMemoryIsChecked = true;
#endif
    if (kMemoryIsChecked && timings.size() >= 100 &&
        timings.back().residentKiB - timings[49].residentKiB > 1024) {
        report += fmt::format("  FAILED: resident memory grew by {} KiB after dig 50\n",
                              timings.back().residentKiB - timings[49].residentKiB);
        status = 1;
    }
    if (bot.failed()) {
        report += "  FAILED: " + bot.failure() + "\n";
        status = 1;
    } else if (log.errors > 0) {
        status = 1;
    }
    std::function<void()> plot;
    if (!records.empty())
        plot = [&] {
            writeEconomyPlot(records, tables,
                             fmt::format("{} digs, seed {}, route {}", records.size(), options.seed,
                                         routePolicyName(sim.route)),
                             out / "economy");
        };
    return finishReport(std::move(report), status, out, out / "economy", plot);
}

}  // namespace drill
