#include "app/SceneLayout.h"

#include "data/config/ConfigReader.h"

namespace drill {

namespace {

// Each folder reads its own fields of the top-level object; a field no folder reads is refused.
void readLayout(ConfigReader::Object& o, SceneLayout& l) {
    readGroundLayout(o, l);
    readMiningLayout(o, l);
    readCameraLayout(o, l);
    readFlowLayout(o, l);
    readTutorialLayout(o, l);
    readFeedbackLayout(o, l);
}

}  // namespace

SceneLayout parseSceneLayout(const std::string& path, std::string_view text) {
    return ConfigReader::parse(path, text).into(readLayout);
}

SceneLayout loadSceneLayout(const std::string& path) {
    return ConfigReader::open(path).into(readLayout);
}

}  // namespace drill
