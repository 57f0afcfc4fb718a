/*
 * Checks how the scene layout is read from JSON: fields that are left out keep their defaults, and
 * a bad field raises a ConfigError that names the file and the field. The table of bad inputs
 * covers wrong types, unknown names, values out of range and values that clash with one another,
 * such as a cell larger than its ground. Each message must also stay on one line and under 300
 * characters, however long or odd the text in the file is.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/SceneLayout.h"
#include "data/config/ConfigError.h"

TEST(SceneLayout, TheShippedFileLoadsAndMissingFieldsKeepTheirValues) {
    const auto shipped =
        drill::loadSceneLayout(std::string(DRILL_SOURCE_DIR) + "/assets/default_scene.json");
    EXPECT_FLOAT_EQ(shipped.ground.width, 16.0f);
    EXPECT_FLOAT_EQ(shipped.ground.cell, 0.1f);
    // Setting one field of an object must not reset its neighbours: the width stays 16 beside the
    // new depth, and the camera, which is not mentioned, keeps its field of view.
    const auto partial = drill::parseSceneLayout("s.json", R"({"ground": {"depth": 32}})");
    EXPECT_FLOAT_EQ(partial.ground.depth, 32.0f);
    EXPECT_FLOAT_EQ(partial.ground.width, 16.0f);
    EXPECT_FLOAT_EQ(partial.camera.fieldOfView, 60.0f);
}

TEST(SceneLayout, ABadFieldIsNamedWithWhatWasExpected) {
    // `field` is a fragment that must occur in the message, not the whole message, so a case can
    // leave out the wording that follows it.
    struct Case {
        const char* text;
        const char* field;
    };
    // The radius limits are relative to brushSpacing. With a spacing of 0.1 the largest body
    // radius is 20 * 0.1 = 2, so 31 is refused; shrinking only the spacing to 0.0001 is refused
    // too, and is reported at brushRadius.
    const Case cases[] = {
        {R"({"ground": {"cell": 0}})", "s.json: ground.cell: expected a number > 0"},
        {R"({"ground": {"cell": 0.0001}})",
         "s.json: ground.cell: expected a cell that gives at most 4000000 vertices"},
        // A ground smaller than one cell used to fail later, naming neither file nor field.
        {R"({"ground": {"width": 0.05}})", "s.json: ground.cell: expected at most the ground's"},
        {R"({"ground": {"depth": 1, "cell": 2}})", "s.json: ground.cell: expected at most"},
        // Discs of hundreds of thousands of points: a one-second run took half a minute.
        {R"({"brushRadius": 31})", "s.json: brushRadius: expected at most 20 times brushSpacing"},
        {R"({"drill": {"miningCircleRadius": 31}})",
         "s.json: drill.miningCircleRadius: expected at most 20 times brushSpacing"},
        {R"({"brushSpacing": 0.0001})", "s.json: brushRadius: expected at most 20 times"},
        // A body many brush widths across: 31 made a one-second run take 24 s.
        {R"({"drill": {"bodyRadius": 31}})",
         "s.json: drill.bodyRadius: expected at most 20 times brushSpacing (0.1), that is 2"},
        // Outside text in a message is a short quoted excerpt: no flood, no split line.
        {R"({"brush\nRadius": 0.2})", "s.json: 'brush\\nRadius': unknown field"},
        {R"({"drill": {"start": [0, 1]}})", "s.json: drill.start"},
        {R"({"camera": {"fieldOfView": 200}})", "s.json: camera: fieldOfView"},
        {R"({"brushRadius": "wide"})", "s.json: brushRadius: expected a number"},
        {R"({"ore": {"left": [2, -3, 0], "right": [-2, -3, 0]}})",
         "s.json: ore: right: expected an x at or right of the left end's"},
        {R"({"brushRaduis": 0.2})", "s.json: brushRaduis"},
        {R"({"tally": {"ok": {"width": -1}}})", "s.json: tally.ok.width: expected a number > 0"},
        {R"({"money": {"label": {"x": 1, "w": 2}}})", "s.json: money.label.w"},
    };
    // 100000 letters where a number belongs: the message may quote only the start of them. The
    // string must outlive the loop because the case points into it.
    const std::string longText = R"({"brushRadius": ")" + std::string(100000, 'w') + "\"}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(
        {longText.c_str(), "s.json: brushRadius: expected a number > 0, got the text 'www"});
    for (const Case& c : all) {
        try {
            drill::parseSceneLayout("s.json", c.text);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const drill::ConfigError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.field), std::string::npos) << c.text << " -> " << message;
            // A line break in a field's name must come out escaped, or one error would spread over
            // two lines of a log.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
        }
    }
}
