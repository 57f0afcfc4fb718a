/*
 * Checks the game's configuration from both sides: the shipped file must load with sensible
 * tables, and broken texts must be refused with a message that names the file, the place and what
 * was expected. Most broken texts are made by altering the shipped one, so that everything apart
 * from the altered part stays valid. Errors of the JSON itself, such as bad syntax, numbers too
 * big or a repeated field, are reported in the same form.
 */
#include "data/config/GameConfigLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/config/ConfigError.h"
#include "tests/data/support/SourceDir.h"

namespace {

using nlohmann::ordered_json;

const std::string kFile = "assets/game_config.json";

// Returned as text rather than parsed, since some tests edit the characters themselves.
std::string shippedText() {
    std::ifstream in(data_tests::sourceDir() + "/" + kFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message of the error a text gives, or "" if it loads.
std::string errorOf(const std::string& text) {
    try {
        drill::parseGameConfig(kFile, text);
        return "";
    } catch (const drill::ConfigError& e) {
        return e.what();
    }
}

TEST(GameConfigLoader, TheShippedFileLoadsWithEveryFieldSet) {
    const drill::GameConfig c = drill::loadGameConfig(data_tests::sourceDir() + "/" + kFile);
    EXPECT_NE(c.GroundRaycastLayer, 0u);
    EXPECT_EQ(c.MineableGroundTag, "MineableGround");
    EXPECT_EQ(c.baseDrillStats, (drill::DrillStats{10, 2, 3}));
    for (const auto* table : {&c.lifetimeUpgrades, &c.miningUpgrades, &c.explosionRadiusUpgrades}) {
        ASSERT_GE(table->size(), 2u);
        // Each level must cost more and give more than the one before it, so the comparison starts
        // at the second entry.
        for (std::size_t i = 1; i < table->size(); ++i) {
            EXPECT_GT((*table)[i].price, (*table)[i - 1].price);
            EXPECT_GT((*table)[i].value, (*table)[i - 1].value);
        }
    }
    ASSERT_EQ(c.mineables.size(), 7u);
    for (std::size_t i = 0; i < c.mineables.size(); ++i) {
        // The list follows the order of the enum: entry i holds the type with the number i.
        EXPECT_EQ(c.mineables[i].Type, static_cast<drill::MineableType>(i));
        EXPECT_FALSE(c.mineables[i].Icon.empty());
        // The template does not come from the file, so it is still null after loading.
        EXPECT_EQ(c.mineables[i].Template, nullptr);
        if (i > 0) {
            EXPECT_GT(c.mineables[i].Reward, c.mineables[i - 1].Reward);
        }
    }
    EXPECT_GT(c.MaxMineableGap, 0);
}

TEST(GameConfigLoader, FieldsWithAnInitialValueMayBeLeftOut) {
    // Holds the fields that have no initial value and must be given, though the upgrade lists may
    // be empty. The list of mineables needs at least one entry.
    const auto c = drill::parseGameConfig(kFile, R"({
        "MaxMineableGap": 2,
        "baseDrillStats": {"lifetime": 4, "damage": 1, "explosionRadius": 2},
        "lifetimeUpgrades": [], "miningUpgrades": [], "explosionRadiusUpgrades": [],
        "mineables": [{"Type": "Gold", "Reward": 5, "Health": 1, "Icon": "gold",
                       "Color": [1, 1, 0]}]
    })");
    EXPECT_EQ(c.MaxMineableDepth, -50);
    EXPECT_EQ(c.MinedOreCount, 3);
    EXPECT_EQ(c.DrillRotateSpeed, 200);
    EXPECT_EQ(c.GroundRaycastLayer, 0u);
    ASSERT_EQ(c.mineables.size(), 1u);
    EXPECT_EQ(c.mineables[0].Type, drill::MineableType::Gold);
}

TEST(GameConfigLoader, ALayerListBecomesAMask) {
    ordered_json j = ordered_json::parse(shippedText());
    // Each layer number sets the bit of that number: 1 for layer 0, 8 for layer 3 and 0x80000000
    // for layer 31, together 0x80000009.
    j["GroundRaycastLayer"] = {0, 3, 31};
    EXPECT_EQ(drill::parseGameConfig(kFile, j.dump()).GroundRaycastLayer, 0x80000009u);
}

TEST(GameConfigLoader, ABrokenFieldIsNamedWithWhatWasExpected) {
    struct Case {
        // Changes the parsed configuration in place. It gets a copy of its own, so no case sees
        // the change of another.
        std::function<void(ordered_json&)> breakIt;
        const char* message;
    };
    // The path in a message runs from the top-level field through list indexes down to the value
    // at fault. A field that is missing, of the wrong type, out of range or unknown each has its
    // own wording, and the value found is quoted where there is one.
    const Case cases[] = {
        {[](auto& j) { j["mineables"][3]["Reward"] = "7"; },
         "mineables[3].Reward: expected a number >= 0, got the text '7'"},
        {[](auto& j) { j["mineables"][0]["Health"] = 0; },
         "mineables[0].Health: expected a number > 0, got 0"},
        {[](auto& j) { j["mineables"][6]["Type"] = "Uranium"; },
         "mineables[6].Type: expected one of \"Coal\", \"Copper\", \"Steel\", \"Gold\", "
         "\"Emerald\", \"Ruby\", \"Diamond\", got the text 'Uranium'"},
        {[](auto& j) {
             // The braces make a JSON list. The first number is within 0 to 1, so the message
             // points at index 1.
             j["mineables"][1]["Color"] = {1, 2, 0};
         },
         "mineables[1].Color[1]: expected a list of 3 numbers from 0 to 1, got 2"},
        {[](auto& j) { j["mineables"][2]["Icon"] = ""; },
         "mineables[2].Icon: expected the name of an icon, got an empty text"},
        {[](auto& j) { j["mineables"][4]["Mesh"] = "sphere"; },
         "mineables[4].Mesh: expected one of \"box\", \"disc\", \"cone\", got the text "
         "'sphere'"},
        {[](auto& j) { j["mineables"][5]["TriggerRadius"] = 0; },
         "mineables[5].TriggerRadius: expected a number > 0, got 0"},
        {[](auto& j) { j["mineables"][0]["Rewrd"] = 1; }, "mineables[0].Rewrd: unknown field"},
        {[](auto& j) { j["mineables"] = ordered_json::array(); },
         "mineables: expected a list of at least 1 object, got 0 entries"},
        {[](auto& j) { j["MinedOreCount"] = 2.5; },
         "MinedOreCount: expected a whole number from 0 to 1000, got 2.5"},
        {[](auto& j) { j["baseDrillStats"]["lifetime"] = -1; },
         "baseDrillStats.lifetime: expected a number > 0, got -1"},
        {[](auto& j) { j.erase("baseDrillStats"); },
         "baseDrillStats: missing field (expected an object)"},
        {[](auto& j) { j["lifetimeUpgrades"][0].erase("price"); },
         "lifetimeUpgrades[0].price: missing field (expected a whole number from 0 to "
         "2147483647)"},
        {[](auto& j) { j["miningUpgrades"][2] = 5; },
         "miningUpgrades[2]: expected an object, got 5"},
        {[](auto& j) {
             // Pairs that all start with a text become an object in this JSON library, not a list
             // of lists, which is just the wrong type this case needs.
             j["explosionRadiusUpgrades"] = {{"price", 1}, {"value", 2}};
         },
         "explosionRadiusUpgrades: expected a list of objects, got an object"},
        {[](auto& j) { j["GroundRaycastLayer"] = {32}; },
         "GroundRaycastLayer[0]: expected a layer number from 0 to 31, got 32"},
        {[](auto& j) { j["GroundRaycastLayer"] = 256; },
         "GroundRaycastLayer: expected a list of layer numbers from 0 to 31, got 256"},
        {[](auto& j) { j["DisableTutorial"] = 1; },
         "DisableTutorial: expected true or false, got 1"},
        {[](auto& j) { j["MineableGroundTag"] = nullptr; },
         "MineableGroundTag: expected a text, got null"},
        {[](auto& j) { j["FirstDrillJumpPower"] = 1e39; },
         "FirstDrillJumpPower: expected a number, got 1e+39"},
        {[](auto& j) { j["Speed"] = 1; }, "Speed: unknown field"},
        {[](auto& j) { j["MaxMineableSize"] = 0.25; },
         "MaxMineableSize: expected a number >= MinMineableSize (0.5), got 0.25"},
        {[](auto& j) {
             // With both gaps at 0, each piece would spawn at the depth of the last and the bottom
             // would never be reached.
             j["MinMineableGap"] = 0;
             j["MaxMineableGap"] = 0;
         },
         "MaxMineableGap: expected a number > 0 so that ore spawning moves down, got 0"},
        {[](auto& j) {
             // The gaps average 0.0005, so 50 units down would take about 100000 pieces, ten times
             // the limit.
             j["MinMineableGap"] = 0;
             j["MaxMineableGap"] = 0.001;
             j["MaxMineableDepth"] = -50;
         },
         "MaxMineableGap: expected gaps that spawn at most 10000 ore pieces down to "
         "MaxMineableDepth (-50), got about 100000"},
    };
    for (const Case& c : cases) {
        // Parsed again for each case, since breakIt alters the object it is given.
        ordered_json j = ordered_json::parse(shippedText());
        c.breakIt(j);
        EXPECT_EQ(errorOf(j.dump()), kFile + ": " + c.message);
    }
}

TEST(GameConfigLoader, AFileThatIsNotAJsonObjectIsRefusedWithItsPlace) {
    EXPECT_EQ(errorOf("[1, 2]"), kFile + ": expected a JSON object at the top level, got a list");
    const std::string malformed = errorOf("{\n  \"MinedOreCount\": 3,\n}");
    // Searching backwards from position 0 can only match at the very start, so this compares the
    // beginning and leaves the parser's own wording open.
    EXPECT_EQ(malformed.rfind(kFile + ": line 3, column 1: malformed JSON (", 0), 0u) << malformed;
    EXPECT_EQ(errorOf("").rfind(kFile + ": line 1, column 1: malformed JSON (", 0), 0u);
}

TEST(GameConfigLoader, EveryKindOfUnreadableJsonNamesTheFile) {
    // Too big for a double: the parser's range error, not its syntax error.
    EXPECT_EQ(errorOf(R"({"MinedOreCount": 3, "mineables": [{"Reward": 1e400}]})"),
              kFile + ": mineables[0].Reward: unreadable JSON (number overflow parsing '1e400')");
    // Names the list entry at fault although no field called "a" exists: the number fails while
    // the text is being read, before the fields are checked.
    EXPECT_EQ(errorOf(R"({"a": [1, -1e999]})"),
              kFile + ": a[1]: unreadable JSON (number overflow parsing '-1e999')");
    // Nested 60,000 deep: the reader used to take gigabytes before any message.
    const std::string deep = "{\"a\": " + std::string(60000, '[') + std::string(60000, ']') + "}";
    // The outer brace is level 1 and the first square bracket stands in column 7, so the 64th
    // bracket, in column 70, opens level 65.
    EXPECT_EQ(errorOf(deep), kFile + ": line 1, column 70: nested deeper than 64 levels");
    // Brackets inside texts are not nesting.
    EXPECT_EQ(
        errorOf("{\"MineableGroundTag\": \"" + std::string(100, '[') + "\\\"\"}").find("nested"),
        std::string::npos);
}

TEST(GameConfigLoader, AFieldNamedTwiceIsRefusedRatherThanOneValueWinning) {
    std::string text = shippedText();
    const std::string steel = "\"Type\": \"Steel\",";
    ASSERT_NE(text.find(steel), std::string::npos);
    // The entry already has a Reward further on, so adding one right after its type makes that
    // later one the duplicate.
    text.replace(text.find(steel), steel.size(), steel + " \"Reward\": 40,");
    EXPECT_EQ(errorOf(text), kFile + ": mineables[2].Reward: duplicate field");
    EXPECT_EQ(errorOf(R"({"MinedOreCount": 1, "MinedOreCount": 2})"),
              kFile + ": MinedOreCount: duplicate field");
    // The path also goes through lists within lists: entry 1 of "a" is a list, and its entry 0
    // holds y twice.
    EXPECT_EQ(errorOf(R"({"a": [{"x": 1}, [{"y": 1, "y": 2}]]})"),
              kFile + ": a[1][0].y: duplicate field");
    // The same name in two objects is not a duplicate.
    EXPECT_EQ(errorOf(R"({"baseDrillStats": {"lifetime": 1}, "lifetime": 2})").find("duplicate"),
              std::string::npos);
}

TEST(GameConfigLoader, AMissingFileIsNamed) {
    try {
        drill::loadGameConfig("no/such/game_config.json");
        FAIL();
    } catch (const drill::ConfigError& e) {
        // The words in brackets are the system's own text for a file that does not exist.
        EXPECT_STREQ(e.what(),
                     "no/such/game_config.json: cannot open the file (No such file or directory)");
    }
}

}  // namespace
