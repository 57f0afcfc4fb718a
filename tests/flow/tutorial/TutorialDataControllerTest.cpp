/*
 * Covers two ways stored tutorial progress can fail to load: the store cannot be read, or the
 * record is longer than the cap. Each test writes a record to a fresh temporary store, builds a
 * controller on it, completes a node and reads the store back. The first failure must leave the
 * record untouched, while the second moves it to another key and lets saving go on.
 */
#include "flow/tutorial/TutorialDataController.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/GameFixture.h"

namespace {

using drill::TutorialDataController;

// Runs one statement on the store's file through a connection of its own, as another process
// would.
void runOnFile(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The message belongs to the connection, so it has to be read before the close below.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(TutorialDataController, AStoreThatCannotBeReadIsNotWrittenOverInThatRun) {
    const auto dir = testing_support::freshTempDir("tutorial-store");
    const auto file = dir / "prefs.db";
    engine::PreferenceStore store(file);
    const std::string stored = R"({"CompletedNodes":["FirstDig"]})";
    store.setString(TutorialDataController::Key, stored);
    engine::Log log;
    engine::LogCapture captured(log);

    // The controller reads in its constructor, so the table is gone just for that moment. It is
    // back before CompleteNode, so a wrongly attempted write would succeed and show up in the
    // checks.
    runOnFile(file, "ALTER TABLE preferences RENAME TO away");
    TutorialDataController controller(store, log);
    runOnFile(file, "ALTER TABLE away RENAME TO preferences");
    EXPECT_TRUE(controller.CompletedNodes().empty());
    EXPECT_TRUE(captured.contains("will not be saved, so the stored progress stays as it is"));

    controller.CompleteNode("Upgrade");
    EXPECT_EQ(store.getString(TutorialDataController::Key), stored);
    // A new controller on the same store reads FirstDig again: the refusal to save belongs to the
    // controller whose read failed.
    EXPECT_EQ(TutorialDataController(store, log).CompletedNodes(),
              std::vector<std::string>{"FirstDig"});
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(TutorialDataController, ARecordBeyondThePlayerRecordsCapIsKeptAsideUnread) {
    const auto dir = testing_support::freshTempDir("tutorial-cap");
    engine::PreferenceStore store(dir / "prefs.db");
    // Valid JSON, but a megabyte of it: 125 MB took 1.4 GB and 9 s to start.
    const std::string huge = R"({"CompletedNodes":[")" + std::string(1 << 20, 'k') + R"("]})";
    store.setString(TutorialDataController::Key, huge);
    engine::Log log;
    engine::LogCapture captured(log);
    TutorialDataController controller(store, log);
    EXPECT_TRUE(controller.CompletedNodes().empty());
    // The length is 20 characters before the run of k, 1048576 in it and 3 after it: 1048599.
    EXPECT_TRUE(captured.contains("cannot be read (too long: 1048599 characters, at most 65536)"));
    EXPECT_EQ(store.getString("TutorialDataController.unreadable"), huge);
    // With the old text kept under its own key, the main key is free for a new record holding this
    // node alone.
    controller.CompleteNode("FirstDig");
    EXPECT_EQ(store.getString(TutorialDataController::Key), R"({"CompletedNodes":["FirstDig"]})");
    std::filesystem::remove_all(dir);
}

}  // namespace
