#include "engine/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
struct PreferenceStoreTest : ::testing::Test {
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
        store.setString("other", std::string("with\0nul", 8));
        store.setString("gone", "x");
        store.remove("gone");
        store.remove("never there");
    }
    engine::PreferenceStore store(file);
    EXPECT_EQ(store.getString("saveKey"), "second");
    EXPECT_EQ(store.getString("other"), std::string("with\0nul", 8));
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(store.getString("gone"), std::nullopt);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"other", "saveKey"}));
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNotSql) {
    engine::PreferenceStore store(dir / "prefs.db");
    const std::string nasty = "x'); DROP TABLE preferences; --";
    store.setString(nasty, nasty);
    store.setString("", "empty key");
    EXPECT_EQ(store.getString(nasty), nasty);
    EXPECT_EQ(store.getString(""), "empty key");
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

TEST_F(PreferenceStoreTest, AFolderThatCannotBeCreatedIsReported) {
    fs::create_directories(dir);
    std::ofstream(dir / "plain-file") << "x";
    EXPECT_THROW(engine::PreferenceStore(dir / "plain-file" / "prefs.db"), engine::StorageError);
}

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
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
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, PrefersAnAbsoluteXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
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
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_THROW(engine::defaultDataDir("drill"), engine::StorageError);
}

}  // namespace
