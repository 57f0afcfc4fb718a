#include <gtest/gtest.h>

#include "app/SceneLayout.h"
#include "data/config/ConfigError.h"

TEST(SceneLayout, TheShippedFileLoadsAndMissingFieldsKeepTheirValues) {
    const auto shipped =
        drill::loadSceneLayout(std::string(DRILL_SOURCE_DIR) + "/assets/default_scene.json");
    EXPECT_FLOAT_EQ(shipped.ground.width, 16.0f);
    EXPECT_FLOAT_EQ(shipped.ground.cell, 0.1f);
    const auto partial = drill::parseSceneLayout("s.json", R"({"ground": {"depth": 32}})");
    EXPECT_FLOAT_EQ(partial.ground.depth, 32.0f);
    EXPECT_FLOAT_EQ(partial.ground.width, 16.0f);
    EXPECT_FLOAT_EQ(partial.camera.fieldOfView, 60.0f);
}

TEST(SceneLayout, ABadFieldIsNamedWithWhatWasExpected) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {R"({"ground": {"cell": 0}})", "s.json: ground.cell: expected a number > 0"},
        {R"({"ground": {"cell": 0.0001}})", "s.json: ground: expected at most 20000 cells"},
        {R"({"drill": {"start": [0, 1]}})", "s.json: drill.start"},
        {R"({"camera": {"fieldOfView": 200}})", "s.json: camera: fieldOfView"},
        {R"({"brushRadius": "wide"})", "s.json: brushRadius: expected a number"},
        {R"({"ore": {"left": [2, -3, 0], "right": [-2, -3, 0]}})",
         "s.json: ore: right: expected an x at or right of the left end's"},
        {R"({"brushRaduis": 0.2})", "s.json: brushRaduis"},
        {R"({"tally": {"ok": {"width": -1}}})", "s.json: tally.ok.width: expected a number > 0"},
        {R"({"money": {"label": {"x": 1, "w": 2}}})", "s.json: money.label.w"},
    };
    for (const Case& c : cases) {
        try {
            drill::parseSceneLayout("s.json", c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const drill::ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos)
                << c.text << " -> " << e.what();
        }
    }
}
