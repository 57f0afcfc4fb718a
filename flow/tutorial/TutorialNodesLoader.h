#pragma once
// The tutorial's nodes as the designer writes them (assets/tutorial.json), and the live nodes
// made from them for each scene:
//
//   {"nodes": [{"Key": "FirstDig",
//               "steps": [{"class": "DrawTutorialStep"}, {"class":
//               "UpgradeLifetimeTutorialStep"}]}]}
//
// A node needs a key of its own and at least one step; a step names one of the step classes.

#include <string>
#include <string_view>
#include <vector>

#include "flow/tutorial/TutorialNode.h"

namespace drill {

struct TutorialNodeAsset {
    std::string Key;
    std::vector<std::string> steps;  // class names, in order
};

// The step classes a tutorial file may name.
inline constexpr std::string_view kTutorialStepClasses[] = {"DrawTutorialStep",
                                                            "UpgradeLifetimeTutorialStep"};

// Throw ConfigError naming the file, the field and what was expected.
std::vector<TutorialNodeAsset> loadTutorialNodes(const std::string& path);
std::vector<TutorialNodeAsset> parseTutorialNodes(const std::string& path, std::string_view text);

// New nodes with new steps (steps hold their run's state, so every scene gets its own).
std::vector<TutorialNode> makeTutorialNodes(const std::vector<TutorialNodeAsset>& assets);

}  // namespace drill
