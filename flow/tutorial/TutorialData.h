#pragma once
// The tutorial's stored progress: the keys of the finished nodes, in the order they were
// finished. Stored as the JSON object {"CompletedNodes": [...]}.

#include <string>
#include <vector>

namespace drill {

struct TutorialData {
    std::vector<std::string> CompletedNodes;
};

}  // namespace drill
