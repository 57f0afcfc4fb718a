/*
 * Keeps a map from question names to answer functions: answerPage fills it, and askFromPage looks
 * a name up and runs its function, in the browser on behalf of drill_ask.
 */
#include "engine/platform/PageBridge.h"

#include <exception>
#include <map>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

// A local static is built on first use, so answers can be registered even during static
// initialisation.
std::map<std::string, PageAnswer>& answers() {
    static std::map<std::string, PageAnswer> map;
    return map;
}

}  // namespace

void answerPage(const std::string& name, PageAnswer answer) {
    if (answer)
        answers()[name] = std::move(answer);
    else
        answers().erase(name);
}

std::string askFromPage(const std::string& name, const std::string& argument) {
    const auto it = answers().find(name);
    if (it == answers().end()) return {};
    try {
        return it->second(argument);
    } catch (const std::exception& e) {
        // A throwing answer becomes text, so the exception does not reach the page.
        return std::string("error: ") + e.what();
    }
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
// The text stays valid until the next question.
extern "C" EMSCRIPTEN_KEEPALIVE const char* drill_ask(const char* name, const char* argument) {
    static std::string last;
    last = engine::askFromPage(name ? name : "", argument ? argument : "");
    return last.c_str();
}
#endif
