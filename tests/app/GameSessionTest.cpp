// A run's hold on its data folder and its saves: one game per folder, a save that fails is
// tried again, and a run that ends with progress unsaved says so and fails.

#include "app/GameSession.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game binary run through the shell; its exit code, standard output and error.
struct GameRun {
    int code = -1;
    std::string out, err;
};
GameRun runGame(const std::string& arguments, const fs::path& scratch,
                const std::string& shellPrefix = "") {
    const fs::path out = scratch / "run.out", err = scratch / "run.err";
    const std::string command = shellPrefix + "'" + std::string(DRILL_EXECUTABLE) + "' " +
                                arguments + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    GameRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// Another process's writer on the store, holding its write lock until destroyed.
class StoreHeldElsewhere {
public:
    explicit StoreHeldElsewhere(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~StoreHeldElsewhere() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

class GameSessionTest : public testing_support::GameFixture {
protected:
    fs::path scratch = testing_support::freshTempDir("session-scratch");
    void TearDown() override {
        GameFixture::TearDown();
        fs::remove_all(scratch);
    }
    // What another reader finds stored now.
    float storedMoney() {
        engine::PreferenceStore reader(dataDir / "prefs.sqlite",
                                       engine::PreferenceStore::Access::ReadOnly);
        engine::Log quiet;
        quiet.setSink([](engine::LogLevel, std::string_view) {});
        return drill::SaveExtension::Load(reader, "saveKey", drill::PlayerData{}, quiet)
            .wallet.CurrentMoney();
    }
    void earn(float money) {
        drill::Bootstrap::Instance()->PlayerData()->wallet.SetMoney(money);
        drill::Bootstrap::Instance()->SaveGame();
    }
};

TEST_F(GameSessionTest, ASecondGameOnTheSameFolderIsRefusedBeforeItTouchesIt) {
    start();
    earn(40);
    const std::string events = readFile(dataDir / "events.jsonl");
    const std::string folder = "--data-dir '" + dataDir.string() + "'";

    const GameRun second = runGame("--headless --seconds 1 " + folder, scratch);
    EXPECT_NE(second.code, 0);
    EXPECT_NE(second.err.find(dataDir.string() + ": the data folder is in use"), std::string::npos)
        << second.err;
    EXPECT_EQ(readFile(dataDir / "events.jsonl"), events);
    EXPECT_EQ(storedMoney(), 40);

    // Reading the record needs no claim.
    const GameRun print = runGame("--print-save " + folder, scratch);
    EXPECT_EQ(print.code, 0) << print.err;
    EXPECT_NE(print.out.find("\"currentMoney\": 40.0"), std::string::npos) << print.out;

    log.reset();
    session.reset();  // the first game ends: the folder is free
    const GameRun after = runGame("--headless --seconds 0.5 " + folder, scratch);
    EXPECT_EQ(after.code, 0) << after.err;
}

TEST_F(GameSessionTest, AFailedSaveIsKeptAndWrittenWithinASecondOnceTheStoreIsFree) {
    start();
    earn(10);
    {
        StoreHeldElsewhere other(dataDir / "prefs.sqlite");
        earn(25);
        EXPECT_TRUE(log->contains("\"saveKey\": the record was not saved"));
        EXPECT_TRUE(log->contains("tries to write it again every second and at exit"));
        frames(90);  // retries while the store is held change nothing
        EXPECT_EQ(drill::Bootstrap::Instance()->PlayerData()->wallet.CurrentMoney(), 25);
    }
    EXPECT_EQ(storedMoney(), 10);
    frames(61);
    EXPECT_EQ(storedMoney(), 25);
    EXPECT_TRUE(log->contains("The progress that could not be written before is saved now"));
    EXPECT_FALSE(session->store().hasPending());
}

TEST_F(GameSessionTest, ARunThatEndsWithProgressUnsavedSaysSoLastAndFails) {
    start();
    {
        StoreHeldElsewhere other(dataDir / "prefs.sqlite");
        earn(30);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(session->finish(0), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("the progress of this run was not saved (\"saveKey\""),
                  std::string::npos)
            << err;
    }
    // At the end the store is free again: the last try writes it.
    EXPECT_EQ(session->finish(0), 0);
    EXPECT_EQ(storedMoney(), 30);
}

TEST_F(GameSessionTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
    log.reset();
    session.reset();
    {
        // A long history of events: the next line goes past a 40 KB file size limit.
        std::ofstream events(dataDir / "events.jsonl");
        const std::string line = R"({"event":"x","params":{},"time":0.0})";
        for (std::size_t size = 0; size < 40 * 1024; size += line.size() + 1)
            events << line << '\n';
    }
    const GameRun run = runGame("--headless --data-dir '" + dataDir.string() + "' --scenario '" +
                                    DRILL_SOURCE_DIR + "/scenarios/whole_dig.txt'",
                                scratch, "ulimit -f 40; ");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("events.jsonl' cannot be written"), std::string::npos) << run.out;
    // The dig's reward reached the store: what the log says the wallet holds is what is stored.
    std::smatch reward;
    ASSERT_TRUE(
        std::regex_search(run.out, reward, std::regex(R"(Reward: \d+ credited .* -> (\d+))")))
        << run.out;
    const GameRun print = runGame("--print-save --data-dir '" + dataDir.string() + "'", scratch);
    EXPECT_NE(print.out.find("\"currentMoney\": " + reward[1].str() + ".0"), std::string::npos)
        << print.out;
}

}  // namespace

namespace {

TEST(GameSessionDataDir, IsResolvedBeforeUseAsTheSystemWouldResolveIt) {
    const fs::path dir = testing_support::freshTempDir("data-dir");
    struct Case {
        std::string given;
        fs::path expected;
    };
    const Case cases[] = {
        // ".." above "/" is "/": the folder was made, then the store failed to open.
        {"/../.." + dir.string() + "/game", dir / "game"},
        {dir.string() + "/a/../game/", dir / "game"},
        {dir.string() + "//game/.", dir / "game"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drill::GameSession::dataDir(c.given), c.expected) << c.given;
        drill::AppOptions options;
        options.headless = true;
        options.dataDir = c.given;
        options.assetsDir = std::string(DRILL_SOURCE_DIR) + "/assets";
        drill::GameSession session(options);
        session.store().setString("k", "v");
        EXPECT_TRUE(fs::exists(dir / "game" / "prefs.sqlite")) << c.given;
    }
    fs::remove_all(dir);
}

}  // namespace
