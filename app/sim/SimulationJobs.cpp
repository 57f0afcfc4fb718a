/*
 * Plays several seeds side by side, each in a child process running this same program, and reports
 * on them together. One polling loop reaps ended children, reacts to a stop signal, starts waiting
 * seeds while there is room and redraws the progress. Parent and children share no memory:
 * progress comes from counting lines in each timing.csv, and the results are read back from each
 * digs.csv once all children have ended. A seed that fails is marked in the report and makes the
 * exit code 1, while the others still count.
 */
#include "app/sim/SimulationJobs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "app/GameSession.h"
#include "app/sim/EconomyPlot.h"
#include "app/sim/Pacing.h"
#include "app/sim/ProgressLine.h"
#include "app/sim/StopSignal.h"
#include "app/sim/Summary.h"
#include "data/config/GameConfigLoader.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace drill {

namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__

std::size_t maxParallelJobs() {
    return 1;
}

int runSimulationJobs(const AppOptions&, const std::string&) {
    std::fprintf(stderr, "drill: --jobs needs separate processes, which this build cannot start\n");
    return 1;
}

#else

namespace {

// One seed's run. A pid of -1 means no process to wait for, either not started yet or already
// ended; status stays -1 until a child is reaped, so a seed that could not be started also counts
// as failed.
struct Job {
    std::uint64_t seed = 0;
    fs::path dir;
    pid_t pid = -1;
    int status = -1;  // exit code once ended
};

// Rebuilds the command line for one seed. --jobs is left out, so that the child plays its seed
// itself instead of starting children of its own.
std::vector<std::string> childArguments(const AppOptions& o, const std::string& program,
                                        const Job& job) {
    const SimulationOptions& sim = *o.simulate;
    std::vector<std::string> args{program,
                                  "--simulate",
                                  std::to_string(sim.digs),
                                  "--seed",
                                  std::to_string(job.seed),
                                  "--out",
                                  job.dir.string(),
                                  "--route",
                                  routePolicyName(sim.route),
                                  "--upgrades",
                                  upgradeRuleName(sim.upgrades)};
    if (!o.assetsDir.empty()) args.insert(args.end(), {"--assets", o.assetsDir});
    if (!o.dataDir.empty()) args.insert(args.end(), {"--data-dir", o.dataDir});
    if (o.sizeGiven) args.insert(args.end(), {"--size", fmt::format("{}x{}", o.width, o.height)});
    return args;
}

// Starts one seed with its output in its folder's run.txt.
pid_t spawn(const std::vector<std::string>& args, const fs::path& output) {
    // These actions run in the child in the order they are added, so stdout must be opened on the
    // file before stderr is made a duplicate of it. Sharing one open file means sharing its write
    // position, so the two streams do not overwrite each other.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The pointers lead into the strings of args, which outlive the call, and the list must end
    // with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path that leads to the
    // program. It returns the error number itself, and any failure becomes a pid of -1.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Digs finished so far by one seed: the lines of its timing.csv after the header.
int digsWritten(const fs::path& dir) {
    // A seed that has not started has no file: no line is read, and the max below turns -1 into 0.
    // A header and 12 rows give 12.
    std::ifstream in(dir / "timing.csv");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return std::max(0, lines - 1);
}

}  // namespace

std::size_t maxParallelJobs() {
    // hardware_concurrency() may return 0 when the count is unknown; with no slot at all the loop
    // would never start a seed.
    return std::max(1u, std::thread::hardware_concurrency());
}

int runSimulationJobs(const AppOptions& options, const std::string& programPath) {
    const SimulationOptions& sim = *options.simulate;
    const fs::path out = sim.outDir;
    fs::create_directories(out);
    const auto started = std::chrono::steady_clock::now();

    std::vector<Job> jobs(static_cast<std::size_t>(sim.jobs));
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // Seeds are consecutive: 3 jobs from seed 7 play 7, 8 and 9, in folders seed-7 to seed-9.
        jobs[i].seed = options.seed + i;
        jobs[i].dir = out / fmt::format("seed-{}", jobs[i].seed);
    }
    // At most one process a hardware thread at a time (each holds a whole game, about 58 MB);
    // the other seeds wait for a free one.
    const std::size_t parallel = maxParallelJobs();
    int status = 0;
    std::size_t next = 0;
    const int total = sim.digs * sim.jobs;
    ProgressLine progress(stderr, total);
    for (;;) {
        // Counted afresh on each pass, so a child that has just ended frees its slot for the
        // starts further down.
        std::size_t running = 0;
        for (Job& job : jobs) {
            if (job.pid < 0) continue;
            int wstatus = 0;
            // WNOHANG returns 0 at once while the child still runs, so one slow seed does not hold
            // up the others.
            const pid_t ended = waitpid(job.pid, &wstatus, WNOHANG);
            if (ended == job.pid) {
                // A child killed by a signal gets the shell's code: SIGTERM, 15, gives 143.
                job.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
                job.pid = -1;
            } else {
                ++running;
            }
        }
        // Looked at before any start, so that no new seed begins once a stop was asked for.
        if (const int signal = stopSignal()) {
            // Stopped: every running child is told to stop too (each removes its record folder),
            // and none is left running behind this process.
            for (Job& job : jobs)
                if (job.pid > 0) ::kill(job.pid, SIGTERM);
            // Waiting comes only after all were signalled, so the children wind down at the same
            // time and not one after another.
            for (Job& job : jobs)
                if (job.pid > 0) waitpid(job.pid, nullptr, 0);
            progress.finish();
            std::fprintf(stderr, "drill: the simulation was stopped (signal %d)\n", signal);
            return 128 + signal;
        }
        while (running < parallel && next < jobs.size()) {
            Job& job = jobs[next++];
            fs::create_directories(job.dir);
            job.pid = spawn(childArguments(options, programPath, job), job.dir / "run.txt");
            // next has already moved on, so the seed is not tried again, and the remaining ones
            // still get their turn.
            if (job.pid < 0) {
                std::fprintf(stderr, "drill: cannot start the simulation of seed %llu\n",
                             static_cast<unsigned long long>(job.seed));
                status = 1;
            } else {
                ++running;
            }
        }
        // The timing files are read on each pass, which is worth doing only when the line can be
        // seen.
        if (progress.enabled()) {
            int done = 0;
            for (const Job& job : jobs) done += digsWritten(job.dir);
            progress.update(done);
        }
        // Reached after the starts, so no running child here means that nothing is left to wait
        // for.
        if (running == 0 && next == jobs.size()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    progress.finish();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The tables, to tell when each seed maxed them; the runs themselves read the same file.
    std::optional<GameConfig> config;
    // Without the config the report still comes out, only without the maxed digs and the pacing of
    // each seed.
    try {
        config = loadGameConfig(
            (GameSession::findAssetsDir(options.assetsDir) / "game_config.json").string());
    } catch (const std::exception&) {
        // Each seed's run.txt already says what is wrong with the file.
    }
    const UpgradeTables tables = config ? upgradeTablesOf(*config) : UpgradeTables{};
    std::vector<SeedRun> runs;
    std::vector<PacingFigures> pacing;
    std::vector<std::uint64_t> pacedSeeds;
    std::string report =
        fmt::format("Simulation: {} seeds from {}, route {}, upgrades {}\n", sim.jobs, options.seed,
                    routePolicyName(sim.route), upgradeRuleName(sim.upgrades));
    std::size_t digs = 0;
    for (const Job& job : jobs) {
        SeedRun run{job.seed, {}};
        std::string read = "";
        // A file that is missing or cannot be read costs only this seed its figures; the reason is
        // added to its line.
        try {
            std::ifstream in(job.dir / "digs.csv");
            if (!in) throw std::runtime_error("no digs.csv");
            run.digs = readDigCsv(in, (job.dir / "digs.csv").string());
        } catch (const std::exception& error) {
            read = error.what();
        }
        digs += run.digs.size();
        std::string line = fmt::format("  seed {}: {} digs", job.seed, run.digs.size());
        if (!run.digs.empty()) {
            const DigRecord& last = run.digs.back();
            line += fmt::format(", money {}, levels {}, depth {}", last.money,
                                fmt::join(last.levels, "/"), last.depth);
            if (config) {
                const SimulationSummary summary = summarize(run.digs, tables);
                std::string maxed;
                // One entry for each table, joined by slashes, with a dash for a table not used
                // up: 80/-/143.
                for (const auto& at : summary.maxedAtDig)
                    maxed += (maxed.empty() ? "" : "/") + (at ? std::to_string(*at) : "-");
                line += ", maxed at digs " + maxed;
                // Both lists grow together, so that each figure set keeps the seed at the same
                // index.
                pacing.push_back(measurePacing(run.digs, tables));
                pacedSeeds.push_back(job.seed);
            }
        }
        // Covers a child's own exit code, a signal's 128 and up, and the -1 of a seed never
        // started.
        if (job.status != 0) {
            line += fmt::format(" -- FAILED (exit {}; see {})", job.status,
                                (job.dir / "run.txt").string());
            status = 1;
        }
        if (!read.empty()) line += " -- " + read;
        report += line + "\n";
        // Moved only now, as the line above still needed the digs; seeds without any stay out of
        // the plot.
        if (!run.digs.empty()) runs.push_back(std::move(run));
    }
    report += fmt::format("  speed: {} digs in {:.1f} s, {:.2f} digs a wall second\n", digs,
                          seconds, digs / std::max(seconds, 1e-9));
    report += formatPacingSpread(pacing, pacedSeeds, targetsFor(sim.route));
    std::function<void()> plot;
    // With no digs from any seed, plot stays an empty function.
    if (!runs.empty())
        plot = [&] {
            writeSpreadPlot(runs,
                            fmt::format("{} seeds, {} digs each, route {}", runs.size(), sim.digs,
                                        routePolicyName(sim.route)),
                            out / "spread");
        };
    return finishReport(std::move(report), status, out, out / "spread", plot);
}

#endif

}  // namespace drill
