#pragma once
// Questions the page around the game (its scripts, a browser test driving it) may ask the
// running game, by name, answered as text. The application registers the answers; in a
// browser the page calls
//
//   Module.ccall('drill_ask', 'string', ['string', 'string'], ['widget', 'Canvas/Panel/OK'])
//
// On the desktop nothing asks, and registering costs a map entry.

#include <functional>
#include <string>

namespace engine {

using PageAnswer = std::function<std::string(const std::string& argument)>;

// Replaces an earlier answer of the same name; an empty function removes it.
void answerPage(const std::string& name, PageAnswer answer);
// The answer to a question ("" for an unknown name).
std::string askFromPage(const std::string& name, const std::string& argument);

}  // namespace engine
