#include "engine/storage/WriteBack.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

// The page's hook (web/drill.html); a page without one (Node) keeps its files as they are.
// (JavaScript: clang-format would break its operators.)
// clang-format off
EM_JS(void, askPageToWriteBack, (), {
    if (typeof Module != "undefined" && Module["drillWriteBack"]) Module["drillWriteBack"]();
});
// clang-format on

}  // namespace

void writeBack() {
    askPageToWriteBack();
}
#else
void writeBack() {}
#endif

}  // namespace engine
