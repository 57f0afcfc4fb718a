/*
 * Loads the drill's jumping settings from the shipped file and from short JSON texts. Fields that
 * are left out keep the values of a default settings object, while a wrong field raises a
 * ConfigError whose message starts with the file's name.
 */
#include "data/config/DrillJumpingSettingsLoader.h"

#include <gtest/gtest.h>

#include "data/config/ConfigError.h"
#include "tests/data/support/SourceDir.h"

namespace {

// Serves both as the path below the source folder and as the name that messages must begin with.
const std::string kFile = "assets/drill_jumping.json";

TEST(DrillJumpingSettingsLoader, TheShippedFileHoldsTheDefaults) {
    const auto s = drill::loadDrillJumpingSettings(data_tests::sourceDir() + "/" + kFile);
    const drill::DrillJumpingSettings defaults;
    EXPECT_EQ(s.JumpForce, 80);
    EXPECT_EQ(s.SideForce, 100);
    EXPECT_EQ(s.AngularPushForce, 200);
    EXPECT_EQ(s.CenterOfMassPoint, glm::vec3(0, -1, 0));
    EXPECT_FALSE(s.DebugMode);
    EXPECT_EQ(s.MassMoveKoef, 1);
    EXPECT_TRUE(s.PrintCenterOfMassPosition);
    EXPECT_EQ(s.CenterOfMassPoint, defaults.CenterOfMassPoint);
}

TEST(DrillJumpingSettingsLoader, FieldsLeftOutKeepTheirDefaults) {
    const auto s = drill::parseDrillJumpingSettings(kFile, R"({"JumpForce": 5})");
    EXPECT_EQ(s.JumpForce, 5);
    EXPECT_EQ(s.SideForce, 100);
    EXPECT_EQ(s.CenterOfMassPoint, glm::vec3(0, -1, 0));
}

TEST(DrillJumpingSettingsLoader, ABrokenFieldIsNamed) {
    // Names are matched by case, so jumpForce is unknown. A bad entry is named with its index, but
    // a list of the wrong length is reported on the field itself.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"jumpForce": 5})", "jumpForce: unknown field"},
        {R"({"SideForce": -1})", "SideForce: expected a number >= 0, got -1"},
        {R"({"CenterOfMassPoint": [0, "a", 0]})",
         "CenterOfMassPoint[1]: expected a list of 3 numbers from -1000000 to 1000000, got the "
         "text 'a'"},
        {R"({"CenterOfMassPoint": [0, 1]})",
         "CenterOfMassPoint: expected a list of 3 numbers from -1000000 to 1000000, got a list"},
        {R"({"DebugMode": "no"})", "DebugMode: expected true or false, got the text 'no'"},
    };
    for (const auto& [text, message] : cases) {
        try {
            drill::parseDrillJumpingSettings(kFile, text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << text << " loaded";
        } catch (const drill::ConfigError& e) {
            EXPECT_EQ(e.what(), kFile + ": " + message);
        }
    }
}

}  // namespace
