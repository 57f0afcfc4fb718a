/*
 * Exercises a key-value store kept in an SQLite file: reopening, damaged files, kills, locked
 * files and read-only use. Many tests write through one store, let its scope end and open the same
 * path again, so that what they check comes from the file and not from memory. Others prepare the
 * file with raw bytes, a forked child or direct SQLite calls, to reach states the store would not
 * produce by itself. The last test covers how the default data folder is chosen from environment
 * variables.
 */
#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct PreferenceStoreTest : ::testing::Test {
    // The process id and the test name together keep test runs at the same time out of each
    // other's folders.
    fs::path dir = fs::temp_directory_path() /
                   ("drill-prefs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PreferenceStoreTest, KeepsValuesAcrossReopeningAndCreatesItsFolder) {
    const fs::path file = dir / "nested" / "prefs.db";
    {
        engine::PreferenceStore store(file);
        store.setString("saveKey", "first");
        store.setString("saveKey", "second");
        // The length is given because a string built from the pointer alone would end at the NUL
        // and hold just "with".
        store.setString("other", std::string("with\0nul", 8));
        store.setString("gone", "x");
        store.remove("gone");
        // Removing a key that does not exist is not an error.
        store.remove("never there");
    }
    engine::PreferenceStore store(file);
    EXPECT_EQ(store.getString("saveKey"), "second");
    EXPECT_EQ(store.getString("other"), std::string("with\0nul", 8));
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(store.getString("gone"), std::nullopt);
    // The keys come back sorted, not in the order of writing, and a key written twice is listed
    // once.
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"other", "saveKey"}));
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNotSql) {
    engine::PreferenceStore store(dir / "prefs.db");
    // Pasted into the text of a statement, this would close the quoted literal and drop the table.
    const std::string nasty = "x'); DROP TABLE preferences; --";
    store.setString(nasty, nasty);
    store.setString("", "empty key");
    EXPECT_EQ(store.getString(nasty), nasty);
    EXPECT_EQ(store.getString(""), "empty key");
    // Two keys show that the table survived and that the empty string counts as a key like
    // another.
    EXPECT_EQ(store.keys().size(), 2u);
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAStoreIsRefusedWithItsName) {
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    std::ofstream(file) << "this is a text file, not a database, and it is long enough to matter";
    try {
        engine::PreferenceStore store(file);
        FAIL() << "opened a text file";
    } catch (const engine::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
}

// A store with enough in it to span several pages, closed.
std::string storeBytes(const fs::path& file) {
    {
        // The inner scope closes the store before its file is read, so the bytes hold all the
        // writes. The values alone come to 100 * 300 = 30,000 bytes, which is why the caller can
        // count on more than 16384.
        engine::PreferenceStore store(file);
        for (int i = 0; i < 100; ++i)
            store.setString("key" + std::to_string(i), std::string(300, 'v'));
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PreferenceStoreTest, ADamagedFileIsMovedAsideAndAFreshStoreTakesItsPlace) {
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    const std::string sound = storeBytes(dir / "sound.db");
    ASSERT_GT(sound.size(), 16384u);
    std::string overwritten = sound;
    // Bytes 0 to 4195 stay as they were, the SQLite file header among them, and the rest up to
    // 8191 is overwritten. The file still looks like a database from its start, so the damage has
    // to be found further in.
    for (std::size_t i = 4096 + 100; i < 8192; ++i) overwritten[i] = static_cast<char>(i * 37);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"random bytes", std::string(5000, '\x9b')},
        {"cut short", sound.substr(0, sound.size() / 2)},
        {"cut inside the header", sound.substr(0, 50)},
        {"a page overwritten", overwritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "aside");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // The file is opened twice because EXPECT_THROW discards the exception, while the second
        // attempt catches it to ask `damaged()`. It also shows that a refused open leaves the file
        // just as unusable.
        EXPECT_THROW(engine::PreferenceStore{file}, engine::StorageError);
        try {
            engine::PreferenceStore{file};
        } catch (const engine::StorageError& e) {
            EXPECT_TRUE(e.damaged()) << e.what();
        }

        fs::path movedTo;
        std::string why;
        {
            // The scope closes the fresh store, so the later check of "fresh" reads what reached
            // the file.
            engine::PreferenceStore store =
                engine::PreferenceStore::openOrSetAside(file, &movedTo, &why);
            EXPECT_TRUE(store.keys().empty());
            store.setString("saveKey", "fresh");
        }
        EXPECT_EQ(movedTo, fs::path(file.string() + ".damaged"));
        EXPECT_NE(why.find(file.string()), std::string::npos) << why;
        std::ifstream kept(movedTo, std::ios::binary);
        // Setting aside must keep the damaged file byte for byte, since something may still be
        // recovered from it.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes);
        EXPECT_EQ(engine::PreferenceStore(file).getString("saveKey"), "fresh");
        fs::create_directories(dir / "aside");
        // Frees the ".damaged" name for the next case. A copy left there would send the next one
        // to another name, and the check of `movedTo` would fail.
        fs::rename(movedTo, dir / "aside" / "kept");
    }
}

TEST_F(PreferenceStoreTest, AnOlderDamagedCopyIsNotReplacedAndASoundStoreIsNotMoved) {
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    fs::path movedTo;
    // The second turn finds "prefs.db.damaged" taken by the first, so its copy must get the next
    // free name, with ".2" at the end.
    for (const char* name : {"prefs.db.damaged", "prefs.db.damaged.2"}) {
        // In the second turn this truncates the fresh store that the first turn left at the same
        // path.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a store at all, " << name;
        engine::PreferenceStore fresh =
            engine::PreferenceStore::openOrSetAside(file, &movedTo, nullptr);
        EXPECT_EQ(movedTo, dir / name);
        EXPECT_TRUE(fresh.keys().empty());
    }
    std::ifstream first(dir / "prefs.db.damaged");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}),
              "not a store at all, prefs.db.damaged");

    // The loop left a path in here; without clearing it, the checks for an empty path below would
    // fail even though nothing was moved.
    movedTo.clear();
    engine::PreferenceStore::openOrSetAside(file, &movedTo, nullptr).setString("k", "v");
    EXPECT_TRUE(movedTo.empty());
    EXPECT_EQ(engine::PreferenceStore::openOrSetAside(file, &movedTo, nullptr).getString("k"), "v");
    EXPECT_TRUE(movedTo.empty());
    // A store that cannot be reached is not damaged: nothing moves, the error stands.
    std::ofstream(dir / "plain-file") << "x";
    // A regular file stands where the path needs a folder, so the database cannot be reached at
    // all.
    EXPECT_THROW(static_cast<void>(engine::PreferenceStore::openOrSetAside(
                     dir / "plain-file" / "prefs.db", &movedTo, nullptr)),
                 engine::StorageError);
    EXPECT_TRUE(fs::exists(dir / "plain-file"));
}

TEST_F(PreferenceStoreTest, AFolderThatCannotBeCreatedIsReported) {
    fs::create_directories(dir);
    std::ofstream(dir / "plain-file") << "x";
    EXPECT_THROW(engine::PreferenceStore(dir / "plain-file" / "prefs.db"), engine::StorageError);
}

// Another process's writer on the same file, holding the write lock until it is destroyed.
class OtherWriter {
public:
    explicit OtherWriter(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // In WAL mode an exclusive transaction shuts out other writers but still lets readers in.
        // It is begun at once, so the lock is held when the constructor returns.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherWriter() {
        // Nothing was written in the transaction, so the commit changes no data and just gives up
        // the lock.
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

// A write does not wait for the disk, but a game killed the moment a save returns (or with
// the store just moved to another owner) has kept it, and a store's last writes reach the file
// that the next start reads.
TEST_F(PreferenceStoreTest, AWriteIsKeptByAKillTheMomentItReturns) {
    const fs::path file = dir / "prefs.db";
    // The parent has no store open at this point: an SQLite connection must not be carried across
    // a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            engine::PreferenceStore first(file);
            engine::PreferenceStore store(std::move(first));
            for (int i = 0; i < 200; ++i) store.setString("saveKey", std::to_string(i));
            store.remove("saveKey");
            store.setString("saveKey", "last");
            // SIGKILL cannot be caught, so no destructor runs and nothing can be flushed on the
            // way out. Whatever the parent finds must have left the process before `setString`
            // returned.
            std::raise(SIGKILL);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that threw ends with exit code 1 instead, so an error there is not mistaken for the
    // planned kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    {
        engine::PreferenceStore store(file);
        EXPECT_EQ(store.getString("saveKey"), "last");
        for (int i = 0; i < 50; ++i) store.setString("other", std::to_string(i));
    }
    EXPECT_EQ(
        engine::PreferenceStore(file, engine::PreferenceStore::Access::ReadOnly).getString("other"),
        "49");
}

TEST_F(PreferenceStoreTest, AWriteTheStoreCannotTakeNowIsKeptAndWrittenByALaterRetry) {
    const fs::path file = dir / "prefs.db";
    engine::PreferenceStore store(file);
    store.setString("saveKey", "old");
    {
        OtherWriter other(file);
        std::string why;
        // While the lock is held, `save` reports failure by its result and the text in `why`,
        // where `setString` throws.
        EXPECT_FALSE(store.save("saveKey", "new", &why));
        EXPECT_NE(why.find(file.string()), std::string::npos) << why;
        EXPECT_FALSE(store.save("saveKey", "newer"));  // the kept value follows the latest
        EXPECT_EQ(store.getString("saveKey"), "newer");
        // Two failed saves of one key leave a single pending entry, with the later value.
        EXPECT_EQ(store.pendingKeys(), std::vector<std::string>{"saveKey"});
        EXPECT_FALSE(store.retryPending());
    }
    // A second store sees what the file holds, still "old", while `store` itself already answered
    // "newer" from the value it keeps.
    EXPECT_EQ(engine::PreferenceStore(file).getString("saveKey"), "old");
    EXPECT_TRUE(store.retryPending());
    EXPECT_FALSE(store.hasPending());
    EXPECT_EQ(engine::PreferenceStore(file).getString("saveKey"), "newer");
    // A direct write of the key takes the place of a kept one.
    {
        OtherWriter other(file);
        EXPECT_FALSE(store.save("saveKey", "lost"));
    }
    // If the kept "lost" were not dropped here, the retry below would write it over "direct".
    store.setString("saveKey", "direct");
    EXPECT_TRUE(store.retryPending());
    EXPECT_EQ(engine::PreferenceStore(file).getString("saveKey"), "direct");
}

TEST_F(PreferenceStoreTest, ReadingOnlyChangesNothingAndWorksInAFolderThatCannotBeWritten) {
    const fs::path file = dir / "prefs.db";
    {
        // A store in the rollback journal, as another tool may leave it.
        sqlite3* db = nullptr;
        fs::create_directories(dir);
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                     "NULL) WITHOUT ROWID; INSERT INTO preferences VALUES ('saveKey', 'v');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Reads the header directly, because opening the file through a store could itself change the
    // mode being checked.
    const auto journalMode = [&] {
        std::ifstream in(file, std::ios::binary);
        std::string header(20, '\0');
        in.read(header.data(), 20);
        return static_cast<int>(header[18]);  // 1: rollback journal, 2: WAL
    };
    ASSERT_EQ(journalMode(), 1);
    {
        engine::PreferenceStore reader(file, engine::PreferenceStore::Access::ReadOnly);
        EXPECT_EQ(reader.getString("saveKey"), "v");
        EXPECT_THROW(reader.setString("saveKey", "w"), engine::StorageError);
    }
    EXPECT_EQ(journalMode(), 1);
    // A "-wal" file beside the database would show that the reader had switched its journal mode.
    EXPECT_FALSE(fs::exists(dir / "prefs.db-wal"));
    EXPECT_THROW(
        engine::PreferenceStore(dir / "absent.db", engine::PreferenceStore::Access::ReadOnly),
        engine::StorageError);
    // Opening an absent file read-only must fail without leaving an empty database behind.
    EXPECT_FALSE(fs::exists(dir / "absent.db"));

    // The game's own store (WAL), closed, in a folder this process cannot write.
    fs::remove(file);
    { engine::PreferenceStore(file).setString("saveKey", "w"); }
    ::chmod(dir.c_str(), 0555);
    // Mode 0555 does not bind a privileged user such as root, so ask whether the folder is really
    // closed to writing. The mode is put back before skipping, or the folder could not be cleaned
    // up.
    if (::access(dir.c_str(), W_OK) == 0) {
        ::chmod(dir.c_str(), 0755);
        GTEST_SKIP() << "running as a user who writes every folder";
    }
    // Declared out here so that the folder's mode can be restored before the value is checked.
    // EXPECT_NO_THROW lets the test go on after a failure, so the restoring chmod still runs.
    std::optional<std::string> read;
    EXPECT_NO_THROW(read = engine::PreferenceStore(file, engine::PreferenceStore::Access::ReadOnly)
                               .getString("saveKey"));
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(read, "w");
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, since the pointer from getenv may no longer hold once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; the callers here pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor keeps apart from one set to
    // an empty string.
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, PrefersAnAbsoluteXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An XDG_DATA_HOME that is unset, empty or relative is passed over, and ".local/share" under
    // HOME takes its place. The application's name is appended in both cases.
    const Case cases[] = {
        {"/data/xdg", "/home/me", "/data/xdg/drill"},
        {nullptr, "/home/me", "/home/me/.local/share/drill"},
        {"", "/home/me", "/home/me/.local/share/drill"},
        {"relative/dir", "/home/me", "/home/me/.local/share/drill"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDir("drill"), fs::path(c.expected));
    }
    // With neither variable there is no base folder to build on, which is an error and not a
    // relative path.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_THROW(engine::defaultDataDir("drill"), engine::StorageError);
}

}  // namespace
