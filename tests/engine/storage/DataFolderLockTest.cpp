/*
 * Checks that a data folder can be claimed by one holder at a time, within a process and between
 * processes. Each test works in a temporary folder named after the process id and the test. A
 * forked child reports over one pipe that it has its claim and waits on another, so the parent
 * tries the folder at a known moment. The last test swaps in its own claiming function and then
 * restores the built-in one.
 */
#include "engine/storage/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct DataFolderLockTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("drill-lock-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // A child process that claims the folder and then waits for a line on a pipe (or dies
    // at once with the claim still held, when dieHolding is set).
    pid_t childClaiming(bool dieHolding, int* release) {
        // `ready` carries the child's word that it holds the claim, `go` the parent's leave to
        // exit. Both must exist before the fork, so that the two processes share them.
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto lock = engine::claimDataFolder(dir);
            char c = 1;
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            // `_exit` runs no destructors, so the claim is not released by the lock's own code,
            // only by the end of the process.
            if (dieHolding) ::_exit(0);
            if (::read(go[0], &c, 1) < 0) ::_exit(2);
            ::_exit(0);
        }
        char c;
        // Blocks until the child has claimed; otherwise the parent could get there first.
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(go[0]);
        *release = go[1];
        // The caller now owns the write end in `*release` and has to wait for the child.
        return pid;
    }
};

TEST_F(DataFolderLockTest, ASecondClaimIsRefusedWithTheFolderUntilTheFirstEnds) {
    {
        auto first = engine::claimDataFolder(dir);
        try {
            auto second = engine::claimDataFolder(dir);
            FAIL() << "a second claim was granted";
        } catch (const engine::DataFolderInUse& e) {
            EXPECT_NE(std::string(e.what()).find(dir.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
        }
        // A claim covers the folder itself, not the folders inside it.
        EXPECT_NO_THROW((void)engine::claimDataFolder(dir / "another"));
    }
    EXPECT_NO_THROW((void)engine::claimDataFolder(dir));
}

TEST_F(DataFolderLockTest, AnotherLiveProcessHoldsTheFolderAndADeadOneNeverDoes) {
    int release = -1;
    const pid_t holder = childClaiming(false, &release);
    EXPECT_THROW((void)engine::claimDataFolder(dir), engine::DataFolderInUse);
    char c = 1;
    EXPECT_EQ(::write(release, &c, 1), 1);
    ::close(release);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_NO_THROW((void)engine::claimDataFolder(dir));

    // Killed with the claim held: the lock file stays, the claim does not.
    const pid_t dead = childClaiming(true, &release);
    ::close(release);
    ::waitpid(dead, &status, 0);
    EXPECT_TRUE(fs::exists(dir / engine::kDataFolderLockName));
    EXPECT_NO_THROW((void)engine::claimDataFolder(dir));
}

TEST_F(DataFolderLockTest, APlatformPlugsInItsOwnClaim) {
    static int claims = 0;
    engine::setDataFolderLocker([](const fs::path&) -> std::unique_ptr<engine::DataFolderLock> {
        ++claims;
        return std::make_unique<engine::DataFolderLock>();
    });
    auto a = engine::claimDataFolder(dir);
    auto b = engine::claimDataFolder(dir);
    EXPECT_EQ(claims, 2);
    engine::setDataFolderLocker(nullptr);
    b.reset();
    a.reset();
    // The plugged-in claims excluded nobody; with the built-in locker back, this one does.
    auto c = engine::claimDataFolder(dir);
    EXPECT_THROW((void)engine::claimDataFolder(dir), engine::DataFolderInUse);
}

}  // namespace
