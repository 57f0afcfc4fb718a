// Kills a process that is saving the player record, at random moments, and checks that every
// load afterwards succeeds and gives back a record that was written whole, no older than the last
// save that had returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "tests/data/support/TempDir.h"

namespace {

// Every field derives from n, so a record mixed from two saves is caught.
drill::PlayerData recordNumber(std::int32_t n) {
    drill::PlayerData p;
    p.drillStats = drill::DrillStats{static_cast<float>(n), n + 0.5f, n + 0.25f};
    p.wallet.SetMoney(static_cast<float>(n) * 2);
    p.upgradeData = {{drill::UpgradeType::Mining, n}};
    p.oreRewards.assign(static_cast<std::size_t>(n % 17), static_cast<float>(n));
    p.isFirstLaunch = n % 2 == 0;
    p.currentLevel = n;
    return p;
}

bool isRecordNumber(const drill::PlayerData& p, std::int32_t n) {
    const drill::PlayerData e = recordNumber(n);
    return p.drillStats == e.drillStats && p.wallet.CurrentMoney() == e.wallet.CurrentMoney() &&
           p.upgradeData == e.upgradeData && p.oreRewards == e.oreRewards &&
           p.isFirstLaunch == e.isFirstLaunch && p.currentLevel == e.currentLevel;
}

// The child: saves records first, first + 1, ... and reports each n on the pipe once Save has
// returned. Never returns; the parent kills it.
[[noreturn]] void saveForever(const std::filesystem::path& file, std::int32_t first, int reportFd) {
    engine::Log log;
    log.setSink([](engine::LogLevel, std::string_view) {});
    engine::PreferenceStore store(file);
    for (std::int32_t n = first;; ++n) {
        if (!drill::SaveExtension::Save(store, recordNumber(n), "saveKey", log)) ::_exit(3);
        if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

TEST(SaveExtension, AKillAtAnyMomentLeavesTheLastSavedRecordOrANewerOne) {
    data_tests::TempDir dir;
    const auto file = dir.path / "prefs.db";
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> waitMicros(0, 12000);
    engine::Log log;
    engine::LogCapture captured(log);

    std::int32_t lastLoaded = -1;  // none stored yet
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int rounds = 0;
    for (; rounds < 300 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const std::int32_t first = rounds * 1'000'000;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            saveForever(file, first, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own: " << status;
        std::int32_t confirmed = -1;  // the newest n whose Save had returned in this round
        for (std::int32_t n; ::read(fds[0], &n, sizeof n) == sizeof n;) confirmed = n;
        ::close(fds[0]);

        engine::PreferenceStore store(file);
        const auto loaded = drill::SaveExtension::Load(store, "saveKey", drill::PlayerData{}, log);
        ASSERT_TRUE(captured.lines().empty()) << captured.lines().front();
        if (!store.has("saveKey")) {
            ASSERT_LT(lastLoaded, 0) << "round " << rounds << ": the record disappeared";
            ASSERT_LT(confirmed, 0) << "round " << rounds << " lost a save that had returned";
            continue;
        }
        const std::int32_t got = loaded.currentLevel;
        ASSERT_TRUE(isRecordNumber(loaded, got)) << "round " << rounds << ": a mixed record";
        if (confirmed >= 0) {
            // The last save that returned is there, or the one the child began after it.
            ASSERT_TRUE(got == confirmed || got == confirmed + 1)
                << "round " << rounds << ": loaded " << got << ", last saved " << confirmed;
        } else {
            ASSERT_TRUE(got == lastLoaded || got == first)
                << "round " << rounds << ": loaded " << got;
        }
        lastLoaded = got;
    }
    EXPECT_GE(rounds, 100);
}

}  // namespace
