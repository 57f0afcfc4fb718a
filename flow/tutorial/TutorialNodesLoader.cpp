/*
 * Turns the tutorial file into live steps in two stages. readNodes checks the text and yields
 * plain assets that hold class names; makeTutorialNodes then builds new step objects from them,
 * and can do so repeatedly from the same assets. Reading from a path and parsing given text share
 * readNodes, so both apply the same checks.
 */
#include "flow/tutorial/TutorialNodesLoader.h"

#include <iterator>
#include <set>
#include <stdexcept>

#include "data/config/ConfigReader.h"
#include "flow/tutorial/DrawTutorialStep.h"
#include "flow/tutorial/UpgradeLifetimeTutorialStep.h"

namespace drill {

namespace {

void readNodes(ConfigReader::Object& root, std::vector<TutorialNodeAsset>& nodes) {
    std::set<std::string> keys;
    root.objects(
        "nodes", 0,
        [&](ConfigReader::Object& o, std::size_t) {
            TutorialNodeAsset node;
            o.string("Key", node.Key, Presence::Required);
            if (node.Key.empty()) o.fail("Key", "expected a non-empty text");
            // Progress is stored by key, so with a shared key finishing one node would mark the
            // other finished too. insert reports false for a key already in the set.
            if (!keys.insert(node.Key).second)
                o.fail("Key", "expected a key no other node has, got \"" + node.Key + "\" again");
            o.objects(
                "steps", 1,
                [&](ConfigReader::Object& s, std::size_t) {
                    std::size_t index = 0;
                    s.choice("class", index, kTutorialStepClasses, std::size(kTutorialStepClasses),
                             Presence::Required);
                    // The index chosen above picks the name from the table: 0 gives
                    // "DrawTutorialStep".
                    node.steps.emplace_back(kTutorialStepClasses[index]);
                },
                Presence::Required);
            nodes.push_back(std::move(node));
        },
        Presence::Required);
}

// Must cover every name in kTutorialStepClasses: one added only there would pass the reading and
// throw here.
std::unique_ptr<TutorialStep> makeStep(const std::string& className) {
    if (className == "DrawTutorialStep") return std::make_unique<DrawTutorialStep>();
    if (className == "UpgradeLifetimeTutorialStep")
        return std::make_unique<UpgradeLifetimeTutorialStep>();
    throw std::invalid_argument("no tutorial step class named " + className);
}

}  // namespace

std::vector<TutorialNodeAsset> parseTutorialNodes(const std::string& path, std::string_view text) {
    return ConfigReader::parse(path, text).into(readNodes);
}

std::vector<TutorialNodeAsset> loadTutorialNodes(const std::string& path) {
    return ConfigReader::open(path).into(readNodes);
}

std::vector<TutorialNode> makeTutorialNodes(const std::vector<TutorialNodeAsset>& assets) {
    std::vector<TutorialNode> nodes;
    nodes.reserve(assets.size());
    for (const TutorialNodeAsset& asset : assets) {
        TutorialNode node;
        node.Key = asset.Key;
        for (const std::string& className : asset.steps) node.Steps.push_back(makeStep(className));
        nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace drill
