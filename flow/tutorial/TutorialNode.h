#pragma once
// A group of tutorial steps, finished when all its steps are. Its key names it in the stored
// record of finished nodes, so renaming a node makes it count as unfinished again.

#include <memory>
#include <string>
#include <vector>

#include "flow/tutorial/TutorialStep.h"

namespace drill {

struct TutorialNode {
    std::string Key;
    // In order; never empty and never null (the tutorial file is checked when it is read).
    std::vector<std::unique_ptr<TutorialStep>> Steps;
};

}  // namespace drill
