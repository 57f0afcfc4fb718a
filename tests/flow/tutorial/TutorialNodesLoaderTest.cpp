/*
 * Checks how tutorial nodes are read from JSON and turned into live steps. The shipped file goes
 * through loading and then construction of the step objects, while the bad inputs go straight to
 * the parser as text, each expected to throw a ConfigError that names the file, the field and the
 * problem.
 */
#include "flow/tutorial/TutorialNodesLoader.h"

#include <gtest/gtest.h>

#include "data/config/ConfigError.h"

namespace drill {
namespace {

TEST(TutorialNodesLoader, TheShippedTutorialDrawsThenBuysInOneNode) {
    const auto nodes = loadTutorialNodes(std::string(DRILL_SOURCE_DIR) + "/assets/tutorial.json");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].steps,
              (std::vector<std::string>{"DrawTutorialStep", "UpgradeLifetimeTutorialStep"}));
    const auto live = makeTutorialNodes(nodes);
    // The class name in the file selects the step type, and the live steps keep the order of the
    // list.
    EXPECT_EQ(live[0].Steps[1]->ClassName(), "UpgradeLifetimeTutorialStep");
}

TEST(TutorialNodesLoader, ABadFileNamesTheFieldAndWhatWasExpected) {
    // Each pair is an input and the start of its message. The last input spells the field
    // \"Steps\", which does not count as \"steps\": names are matched by case.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "t.json: nodes: missing field (expected a list of objects)"},
        {R"({"nodes": [{"Key": "A", "steps": []}]})",
         "t.json: nodes[0].steps: expected a list of at least 1 object, got 0 entries"},
        {R"({"nodes": [{"steps": [{"class": "DrawTutorialStep"}]}]})", "t.json: nodes[0].Key:"},
        {R"({"nodes": [{"Key": "", "steps": [{"class": "DrawTutorialStep"}]}]})",
         "t.json: nodes[0].Key: expected a non-empty text"},
        {R"({"nodes": [{"Key": "A", "steps": [{"class": "Jump"}]}]})",
         "t.json: nodes[0].steps[0].class: expected one of \"DrawTutorialStep\", "
         "\"UpgradeLifetimeTutorialStep\", got the text 'Jump'"},
        {R"({"nodes": [{"Key": "A", "steps": [{"class": "DrawTutorialStep"}]},
                       {"Key": "A", "steps": [{"class": "DrawTutorialStep"}]}]})",
         "t.json: nodes[1].Key: expected a key no other node has, got \"A\" again"},
        {R"({"nodes": [{"Key": "A", "Steps": [{"class": "DrawTutorialStep"}]}]})",
         "t.json: nodes[0].steps:"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseTutorialNodes("t.json", text);
            // Reached only when the parser accepts the text, since a refusal jumps to the catch.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ConfigError& e) {
            // rfind from position 0 can match only at the start, so this is a prefix test. Entries
            // that stop at the field name leave the rest of the message open.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what() << "\n" << message;
        }
    }
    // An empty list of nodes is valid, unlike a missing one or a node without steps.
    EXPECT_TRUE(parseTutorialNodes("t.json", R"({"nodes": []})").empty());
}

}  // namespace
}  // namespace drill
