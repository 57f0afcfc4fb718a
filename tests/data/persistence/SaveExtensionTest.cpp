/*
 * Checks how a player record travels to and from a preference store as MessagePack bytes wrapped
 * in Base64 text under one key. The fixture gives each test a store in a folder of its own and a
 * captured log. Tests either save a whole record and load it back, or plant text under the key and
 * see what Load makes of it. Text that cannot be read must give the caller's fallback record, log
 * one line and leave a copy under a second key. Further tests cover the limits on length, nesting
 * and numbers, and the printed JSON form.
 */
#include "data/persistence/SaveExtension.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "data/persistence/PlayerDataJson.h"
#include "data/records/PlayerData.h"
#include "engine/storage/Base64.h"
#include "tests/data/support/TempDir.h"

namespace {

using drill::PlayerData;
using drill::SaveExtension;
using drill::UpgradeType;
using nlohmann::ordered_json;

// The expected log lines and the names of the kept copies spell this key out, so changing it means
// changing those strings too.
const std::string kKey = "saveKey";

// Every field gets a value a new record does not have, such as level 7 instead of 1, so a field
// dropped on the way shows up. The fractions are exact in binary (12.5, 3.25, 7.75), which lets
// the comparison use plain equality.
PlayerData playedRecord() {
    PlayerData p;
    p.drillStats = drill::DrillStats{12.5f, 3.25f, 4};
    p.wallet.SetMoney(1234);
    p.upgradeData = {
        {UpgradeType::Lifetime, 2}, {UpgradeType::Mining, -1}, {UpgradeType::ExplosionRadius, 5}};
    p.oreRewards = {25, 0.5f, 3, 7.75f};
    p.isFirstLaunch = false;
    p.hapticEnabled = false;
    p.tutorialDrawStepComplete = true;
    p.tutorialUpgradeStepComplete = true;
    p.tutorialCompleted = true;
    p.currentLevel = 7;
    return p;
}

// A default that differs from a new record, to tell "used the default" from "loaded".
PlayerData markedDefault() {
    PlayerData p;
    p.currentLevel = 99;
    return p;
}

// Compares field by field so that a failure names the field. A new PlayerData field must be added
// here and in playedRecord, or the round trips will not notice its loss.
void expectSameRecord(const PlayerData& a, const PlayerData& b) {
    EXPECT_EQ(a.drillStats, b.drillStats);
    EXPECT_EQ(a.wallet.CurrentMoney(), b.wallet.CurrentMoney());
    EXPECT_EQ(a.upgradeData, b.upgradeData);
    EXPECT_EQ(a.oreRewards, b.oreRewards);
    EXPECT_EQ(a.isFirstLaunch, b.isFirstLaunch);
    EXPECT_EQ(a.hapticEnabled, b.hapticEnabled);
    EXPECT_EQ(a.tutorialDrawStepComplete, b.tutorialDrawStepComplete);
    EXPECT_EQ(a.tutorialUpgradeStepComplete, b.tutorialUpgradeStepComplete);
    EXPECT_EQ(a.tutorialCompleted, b.tutorialCompleted);
    EXPECT_EQ(a.currentLevel, b.currentLevel);
}

// Encodes any JSON value the way a record is stored, without going through Save, so tests can
// plant records with wrong types, missing fields or values out of range.
std::string storedTextOf(const ordered_json& j) {
    return engine::Base64::encode(ordered_json::to_msgpack(j));
}

// Member order matters: file needs dir, captured needs log and store needs file. Destruction runs
// backwards, so the store is gone before TempDir removes its folder.
struct SaveExtensionTest : ::testing::Test {
    data_tests::TempDir dir;
    std::filesystem::path file = dir.path / "prefs.db";
    engine::Log log;
    engine::LogCapture captured{log};
    std::optional<engine::PreferenceStore> store{std::in_place, file};

    PlayerData load() { return SaveExtension::Load(*store, kKey, markedDefault(), log); }
};

TEST_F(SaveExtensionTest, EveryFieldComesBackAfterARestart) {
    const PlayerData saved = playedRecord();
    ASSERT_TRUE(SaveExtension::Save(*store, saved, kKey, log));
    // emplace destroys the old store before it opens the file again, so the record can only come
    // from what reached the disk.
    store.emplace(file);
    expectSameRecord(load(), saved);

    // Saved over the played record, this one must come back with its statistics still absent, not
    // with those of the record it replaced.
    PlayerData fresh;  // no drill statistics yet
    fresh.oreRewards = {1, 2};
    ASSERT_TRUE(SaveExtension::Save(*store, fresh, kKey, log));
    store.emplace(file);
    expectSameRecord(load(), fresh);
    EXPECT_TRUE(captured.lines().empty());
}

TEST_F(SaveExtensionTest, NothingStoredGivesTheDefaultSilently) {
    EXPECT_EQ(load().currentLevel, 99);
    EXPECT_TRUE(captured.lines().empty());
    // Looking up a missing record must not write anything, neither the default nor a kept copy.
    EXPECT_TRUE(store->keys().empty());
}

TEST_F(SaveExtensionTest, TheStoredValueIsPrintableBase64UnderSaveKeyAndNothingElse) {
    ASSERT_TRUE(SaveExtension::Save(*store, playedRecord(), kKey, log));
    EXPECT_EQ(store->keys(), std::vector<std::string>{kKey});
    const std::string text = *store->getString(kKey);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);

    // Decodes with the libraries directly rather than with Load, so a matching mistake in Save and
    // Load cannot hide a change of the stored format.
    const ordered_json j = ordered_json::from_msgpack(*engine::Base64::decode(text));
    std::vector<std::string> names;
    for (const auto& [name, value] : j.items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "drillStats", "wallet", "upgradeData", "oreRewards", "isFirstLaunch",
                         "hapticEnabled", "tutorialDrawStepComplete", "tutorialUpgradeStepComplete",
                         "tutorialCompleted", "currentLevel"}));
    EXPECT_EQ(j["wallet"], (ordered_json{{"currentMoney", 1234}}));
    // Upgrade kinds are stored as their number in text form: Mining at -1 in playedRecord becomes
    // "1": -1.
    EXPECT_EQ(j["upgradeData"], (ordered_json{{"0", 2}, {"1", -1}, {"2", 5}}));
    EXPECT_EQ(j["drillStats"].begin().key(), "lifetime");
}

TEST_F(SaveExtensionTest, AnUnreadableRecordGivesTheDefaultOneLineAndAKeptCopy) {
    // The cases fail at successive stages: Base64 decoding, MessagePack parsing, then conversion
    // to a record. 42 is valid MessagePack but no map, and "Mining" fails because the keys must be
    // numbers in text form.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        {"not base64 at all!", "not Base64"},
        {engine::Base64::encode(std::vector<std::uint8_t>{0xc1, 0x00}), "not MessagePack"},
        {storedTextOf(42), "not a record"},
        {storedTextOf({{"wallet", {{"currentMoney", "lots"}}}}), "not a record"},
        {storedTextOf({{"upgradeData", {{"Mining", 1}}}}), "not a record"},
        {storedTextOf({{"oreRewards", {1, "x"}}}), "not a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Without this, the copy kept for the previous case would still hold the first name and
        // the next one would go to "saveKey.unreadable.2".
        store->remove("saveKey.unreadable");
        store->setString(kKey, c.text);
        // The capture keeps the lines of earlier cases, so each case counts from here.
        const std::size_t before = captured.lines().size();
        EXPECT_EQ(load().currentLevel, 99);
        ASSERT_EQ(captured.lines().size(), before + 1);
        const std::string& line = captured.lines().back();
        EXPECT_NE(line.find("\"saveKey\": the stored record cannot be read ("), std::string::npos)
            << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find("kept under \"saveKey.unreadable\""), std::string::npos) << line;
        EXPECT_EQ(store->getString("saveKey.unreadable"), c.text);
        EXPECT_EQ(store->getString(kKey), c.text);
    }
}

// MessagePack bytes written by hand, for shapes too big to build as JSON first.
std::vector<std::uint8_t> nestedLists(std::size_t depth) {
    std::vector<std::uint8_t> bytes(depth, 0x91);  // a list of one element, inside the last
    // A nil closes the innermost list, so nestedLists(1000) is 1001 bytes of well-formed
    // MessagePack and only its depth can be refused.
    bytes.push_back(0xc0);
    return bytes;
}

// Builds a record whose upgradeData map has the keys "0" to count - 1, each with the value 0. The
// outer map has one entry, and 0xab announces its 11-character key.
std::vector<std::uint8_t> upgradeDataWithEntries(std::uint32_t count) {
    std::vector<std::uint8_t> bytes{0x81, 0xab};  // {"upgradeData": {...}}
    for (char c : std::string("upgradeData")) bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0xdf);
    // The map header carries its count in four bytes, highest first: 5000 is 0x1388 and gives 00
    // 00 13 88.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((count >> shift) & 0xff);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string key = std::to_string(i);
        // This short string form holds up to 31 characters in its length bits. A 32-bit number has
        // at most 10 digits, so it fits.
        bytes.push_back(static_cast<std::uint8_t>(0xa0 | key.size()));
        bytes.insert(bytes.end(), key.begin(), key.end());
        bytes.push_back(0x00);
    }
    return bytes;
}

TEST_F(SaveExtensionTest, HostileRecordsAreUnreadableRatherThanFatalSlowOrAccepted) {
    // JSON text has no form for these two values, but MessagePack floats do, so a stored record
    // can contain them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each reason must appear in the logged line, so a case has to get past the earlier checks.
    // The 1000 lists take only 1336 characters and 5000 entries 38,544, both under 65,536, so
    // depth and entry count decide there. 1e308 and 1e39 are finite doubles but too large for a
    // float.
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {
        // Used to overflow the stack on every start (93 KB of text).
        {engine::Base64::encode(nestedLists(70000)), "too long: 93336 characters, at most 65536"},
        {engine::Base64::encode(nestedLists(1000)), "nested deeper than 32 levels"},
        // 100,000 keys used to take 48 s, then count as readable.
        {engine::Base64::encode(upgradeDataWithEntries(100000)), "too long"},
        {engine::Base64::encode(upgradeDataWithEntries(5000)),
         "a map of 5000 entries (at most 4096)"},
        {engine::Base64::encode(std::vector<std::uint8_t>{0x92, 0xc0}), "end inside a value"},
        // Numbers no game writes: undefined casts, or a drill at (nan, nan) or above ground.
        {storedTextOf({{"drillStats", {{"lifetime", 5}, {"damage", nan}}}}),
         "drillStats.damage: expected a number >= 0, got nan"},
        {storedTextOf({{"drillStats", {{"damage", -1}}}}),
         "drillStats.damage: expected a number >= 0, got -1"},
        {storedTextOf({{"drillStats", {{"lifetime", inf}}}}), "drillStats.lifetime"},
        {storedTextOf({{"drillStats", {{"explosionRadius", 1e308}}}}),
         "drillStats.explosionRadius"},
        {storedTextOf({{"wallet", {{"currentMoney", nan}}}}), "wallet.currentMoney"},
        {storedTextOf({{"wallet", {{"currentMoney", -5}}}}), "wallet.currentMoney"},
        {storedTextOf({{"upgradeData", {{"1", 1e308}}}}),
         "upgradeData.1: expected a whole number from -1 to 2147483647, got 1e+308"},
        {storedTextOf({{"upgradeData", {{"0", std::numeric_limits<std::uint64_t>::max()}}}}),
         "upgradeData.0: expected a whole number"},
        {storedTextOf({{"upgradeData", {{"2", -2}}}}), "upgradeData.2"},
        {storedTextOf({{"oreRewards", {1, 1e39}}}), "oreRewards[1]"},
        {storedTextOf({{"oreRewards", {nan}}}), "oreRewards[0]"},
        {storedTextOf({{"currentLevel", 1.5}}), "currentLevel"},
        {storedTextOf({{"currentLevel", 1ll << 40}}), "currentLevel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Removes the copies kept for earlier cases, so this one is again kept under the first
        // name.
        for (const std::string& k : store->keys())
            if (k != kKey) store->remove(k);
        store->setString(kKey, c.text);
        const std::size_t before = captured.lines().size();
        EXPECT_EQ(load().currentLevel, 99);
        ASSERT_EQ(captured.lines().size(), before + 1);
        EXPECT_NE(captured.lines().back().find(c.reason), std::string::npos)
            << captured.lines().back();
        EXPECT_EQ(store->getString("saveKey.unreadable"), c.text);
    }
}

TEST(SaveExtension, TheRecordReaderRefusesDeepNestingWhateverTheTextLength) {
    // The bytes behind the Base64 text, past its length limit: the shape check alone guards the
    // parser's stack.
    try {
        SaveExtension::fromMessagePack<PlayerData>(nestedLists(1'000'000));
        ADD_FAILURE() << "read a million nested lists";
    } catch (const std::invalid_argument& e) {
        // Another exception type would leave the try block and fail the test, so both the type and
        // the message are fixed here.
        EXPECT_STREQ(e.what(), "beyond a record's limits: nested deeper than 32 levels");
    }
}

TEST_F(SaveExtensionTest, RecordsAtTheLimitsOfWhatTheGameWritesAreRead) {
    PlayerData p = playedRecord();
    // The accepted ranges include their ends: 0 and the largest float for statistics, -1 and the
    // largest 32-bit integer for upgrades. currentLevel may even be negative.
    p.drillStats = drill::DrillStats{0, 0, std::numeric_limits<float>::max()};
    p.wallet.SetCurrentMoney(0);
    p.upgradeData = {{UpgradeType::Lifetime, -1},
                     {UpgradeType::Mining, std::numeric_limits<std::int32_t>::max()}};
    // Even at nine bytes a number, 4096 rewards take 36,864 bytes or 49,152 characters, so a list
    // this long stays within the text limit.
    p.oreRewards.assign(4096, 0.5f);
    p.currentLevel = std::numeric_limits<std::int32_t>::min();
    ASSERT_TRUE(SaveExtension::Save(*store, p, kKey, log));
    expectSameRecord(load(), p);
    EXPECT_TRUE(captured.lines().empty());
}

TEST_F(SaveExtensionTest, AnOlderUnreadableCopyIsNotOverwritten) {
    store->setString(kKey, "first broken");
    load();
    load();  // the same text again: kept once
    store->setString(kKey, "second broken");
    load();
    EXPECT_EQ(store->getString("saveKey.unreadable"), "first broken");
    EXPECT_EQ(store->getString("saveKey.unreadable.2"), "second broken");
    // The three keys are the record itself, which Load leaves in place, and one copy for each
    // distinct broken text.
    EXPECT_EQ(store->keys().size(), 3u);
}

TEST_F(SaveExtensionTest, MissingFieldsKeepTheirDefaultsAndExtraFieldsAreIgnored) {
    // The fields left out here must take the values of a new PlayerData. Level 99 would mean that
    // the whole record had been refused.
    store->setString(kKey, storedTextOf({{"wallet", {{"currentMoney", 50}}},
                                         {"tutorialCompleted", true},
                                         {"futureField", {1, 2, 3}}}));
    const PlayerData p = load();
    EXPECT_EQ(p.wallet.CurrentMoney(), 50);
    EXPECT_TRUE(p.tutorialCompleted);
    EXPECT_FALSE(p.drillStats.has_value());
    EXPECT_TRUE(p.isFirstLaunch);
    EXPECT_TRUE(p.hapticEnabled);
    EXPECT_EQ(p.currentLevel, 1);  // the record's own default, not the fallback record
    EXPECT_TRUE(captured.lines().empty());
}

TEST(PlayerDataJson, ThePrintedRecordIsIndentedJsonWithTheStoredNames) {
    const std::string text = drill::playerDataToJsonText(playedRecord());
    const ordered_json j = ordered_json::parse(text);
    // ordered_json keeps the order of the text, whereas plain json would sort the names and hide a
    // change of order.
    EXPECT_EQ(j.begin().key(), "drillStats");
    EXPECT_EQ(j["currentLevel"], 7);
    EXPECT_EQ(j["oreRewards"], (ordered_json{25, 0.5, 3, 7.75}));
    // Parsing discards white space, so the two-space indentation is checked on the text. The
    // search stops after the digits, so 1234 and 1234.0 both match.
    EXPECT_NE(text.find("\n  \"wallet\": {\n    \"currentMoney\": 1234"), std::string::npos)
        << text;
}

}  // namespace
