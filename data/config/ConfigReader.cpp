/*
 * Turns a designer's JSON text into checked values, or throws a ConfigError that names the place
 * of the first problem met. open() loads the text and hands it to parse(), which limits the
 * nesting, builds the document, refuses duplicate fields and requires an object at the top. read()
 * then gives the caller's callback an Object for the root; its typed methods fetch fields through
 * find(), which also records the names asked for. When a callback returns, finish() refuses the
 * names nobody asked for, so a callback has to read every field it accepts. Nested objects repeat
 * the same cycle with a longer path.
 */
#include "data/config/ConfigReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/TextFile.h"

namespace drill {

namespace {

using nlohmann::json;

// Names a value for the "got ..." half of an error. Numbers are printed from their parsed form, so
// 1.50 in the file shows as 1.5. Objects and lists are named by kind only, which keeps the message
// to one line whatever they hold.
std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case json::value_t::string:
            return "the text " + engine::quotedExcerpt(value.get<std::string>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return value.dump();
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        default:
            return "an unreadable value";
    }
}

std::string expectedGot(std::string_view expected, const json& value) {
    return fmt::format("expected {}, got {}", expected, describe(value));
}

// The wording of a bound for error messages. It has to say the same as withinBound() tests, or a
// designer is told a rule that is not the one applied.
std::string boundText(NumberBound bound) {
    switch (bound) {
        case NumberBound::Any:
            return "a number";
        case NumberBound::NonNegative:
            return "a number >= 0";
        case NumberBound::Positive:
            return "a number > 0";
    }
    // Reached only for a bound the switch does not name, which is treated as Any here and in
    // withinBound().
    return "a number";
}

bool withinBound(double v, NumberBound bound) {
    switch (bound) {
        case NumberBound::Any:
            return true;
        case NumberBound::NonNegative:
            return v >= 0;
        case NumberBound::Positive:
            return v > 0;
    }
    return true;
}

// A number that fits a float; big JSON numbers would become infinity.
bool fitsFloat(double v) {
    // Tested on the double, before narrowing: 1e39 is a fine double but lies above the largest
    // float, about 3.4e38.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
}

// Watches the parse for a field named twice in one object, which JSON readers resolve silently
// (the last one wins) and a designer would not notice. Keeps the path of the first one.
struct DuplicateFinder {
    // One object or array the parser is inside. `elements` matters for arrays, `key` and `keys`
    // for objects; `key` is the field read last, and `keys` is what a repeated name is checked
    // against.
    struct Frame {
        std::string path;
        bool isArray = false;
        std::size_t elements = 0;
        std::string key;
        std::set<std::string> keys;
    };
    // Innermost container last; empty before the top-level value opens and after it closes.
    std::vector<Frame> frames;
    std::string first;

    // The path of the value about to start in the innermost container.
    std::string childPath() const {
        // The element has already been counted by operator() when this is called, hence the minus
        // one: the first element makes `elements` 1 and gets index 0.
        if (frames.empty()) return "";
        const Frame& top = frames.back();
        if (top.isArray) return fmt::format("{}[{}]", top.path, top.elements - 1);
        return top.path.empty() ? top.key : top.path + "." + top.key;
    }

    // The path of the value the parser is reading now, before it is done with it.
    std::string currentPath() const {
        if (frames.empty()) return "";
        const Frame& top = frames.back();
        // No minus one here: a value the parser gave up on was never reported, so it is not
        // counted yet. In [1, 1e400] only the 1 was counted, and the failing value is index 1.
        if (top.isArray) return fmt::format("{}[{}]", top.path, top.elements);
        return top.path.empty() ? top.key : top.path + "." + top.key;
    }

    // The parser calls this for each event. For {"a":[{"b":1,"b":2}]} the frames' paths are "",
    // "a" and "a[0]"; the second "b" is already in the innermost `keys`, so `first` becomes
    // "a[0].b".
    bool operator()(int, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        // An element is counted when it starts, before the switch, because childPath() relies on
        // the count including it. Closing events are left out, or a nested container would count
        // twice.
        if ((event == E::object_start || event == E::array_start || event == E::value) &&
            !frames.empty() && frames.back().isArray)
            ++frames.back().elements;
        switch (event) {
            case E::object_start:
            case E::array_start:
                // childPath() is evaluated before the push, so it still describes the place in the
                // enclosing container.
                frames.push_back(Frame{childPath(), event == E::array_start, 0, {}, {}});
                break;
            case E::object_end:
            case E::array_end:
                frames.pop_back();
                break;
            case E::key: {
                Frame& top = frames.back();
                top.key = parsed.get<std::string>();
                // Only the first repeat is kept. `key` is set before this line because childPath()
                // reads it.
                if (!top.keys.insert(top.key).second && first.empty()) first = childPath();
                break;
            }
            case E::value:
                break;
        }
        // Returning false would make the parser drop the value from the document.
        return true;
    }
};

// Designer files nest a few levels; anything deeper is a damaged file, and the duplicate
// finder's paths would grow with the square of the depth.
constexpr std::size_t kMaxDepth = 64;

// Line and column of a byte offset in text, counting from 1.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t at) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < std::min(at, text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The offset of the first bracket that opens a level beyond kMaxDepth, if any. Brackets in
// strings do not count; everything else is left to the parser.
std::optional<std::size_t> tooDeepAt(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Level 64 is still accepted; the bracket that would open level 65 is the one
            // reported.
            if (++depth > kMaxDepth) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 above keeps a stray closing bracket from wrapping the
            // unsigned count; the parser reports such a bracket itself.
            --depth;
        }
    }
    return std::nullopt;
}

// nlohmann's messages begin "[json.exception.out_of_range.406] "; the file and field say more.
std::string withoutPrefix(const char* what) {
    std::string text = what;
    // rfind with position 0 is a "starts with" test. A message of another shape is returned whole.
    if (text.rfind("[json.exception.", 0) == 0)
        if (const auto end = text.find("] "); end != std::string::npos) text = text.substr(end + 2);
    return text;
}

}  // namespace

ConfigReader::ConfigReader(std::string file, std::unique_ptr<json> document)
    : file_(std::move(file)), document_(std::move(document)) {}
// Defaulted here, where json.hpp is included, because unique_ptr needs the complete json type to
// destroy the document.
ConfigReader::ConfigReader(ConfigReader&&) noexcept = default;
ConfigReader::~ConfigReader() = default;

// A failure to read the file is rethrown as a ConfigError, so callers handle it like a failure in
// the contents.
ConfigReader ConfigReader::open(const std::string& file) {
    std::string text;
    try {
        text = engine::readTextFile(file, kMaxFileBytes);
    } catch (const engine::TextFileError& e) {
        throw ConfigError(file + ": " + e.what());
    }
    return parse(file, text);
}

ConfigReader ConfigReader::parse(const std::string& file, std::string_view text) {
    // Runs before the parser, so neither it nor the duplicate finder ever works on text nested
    // beyond the limit.
    if (const auto at = tooDeepAt(text)) {
        const auto [line, column] = lineAndColumn(text, *at);
        throw ConfigError(fmt::format("{}: line {}, column {}: nested deeper than {} levels", file,
                                      line, column, kMaxDepth));
    }
    auto document = std::make_unique<json>();
    // Passed to the parser by std::ref below: the parser's callback is a std::function, which
    // would otherwise copy the finder and leave this one without its findings.
    DuplicateFinder duplicates;
    try {
        *document = json::parse(text, std::ref(duplicates));
    } catch (const json::parse_error& e) {
        // Line and column of the byte where parsing stopped (e.byte counts from 1).
        const auto [line, column] = lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1);
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1,
        // column 2: syntax error ..."; keep what follows the position.
        std::string detail = e.what();
        // If "parse error" is not in the message, the inner find gives npos, the outer one then
        // finds nothing, and the whole message is kept.
        if (const auto p = detail.find(": ", detail.find("parse error")); p != std::string::npos)
            detail = detail.substr(p + 2);
        throw ConfigError(
            fmt::format("{}: line {}, column {}: malformed JSON ({})", file, line, column, detail));
    } catch (const json::exception& e) {
        // Not a syntax error but a value the parser cannot hold, such as 1e400: the finder
        // knows the field being read.
        const std::string field = duplicates.currentPath();
        // Empty when the value stands outside any container, as when the whole text is 1e400.
        if (field.empty())
            throw ConfigError(
                fmt::format("{}: unreadable JSON ({})", file, withoutPrefix(e.what())));
        throw ConfigError(
            fmt::format("{}: {}: unreadable JSON ({})", file, field, withoutPrefix(e.what())));
    }
    // Looked at only after a successful parse, so a syntax error is reported ahead of a repeated
    // field.
    if (!duplicates.first.empty())
        throw ConfigError(fmt::format("{}: {}: duplicate field", file, duplicates.first));
    // find() looks names up in its node and relies on it being an object; object() and objects()
    // make the same check before they build an inner Object.
    if (!document->is_object())
        throw ConfigError(file + ": expected a JSON object at the top level, got " +
                          describe(*document));
    return ConfigReader(file, std::move(document));
}

// If the callback throws, finish() is not reached, so a bad value is reported ahead of unknown
// fields.
void ConfigReader::read(const std::function<void(Object&)>& readRoot) const {
    Object root(*this, *document_, "");
    readRoot(root);
    root.finish();
}

// In "mineables[3]", the key "Reward" gives "mineables[3].Reward". An empty key stands for this
// object itself. Brackets count as plain because callers pass names such as "offset[1]" for list
// entries.
std::string ConfigReader::Object::pathOf(std::string_view key) const {
    // A field name is outside text too: a long or odd one is shown as a quoted excerpt.
    std::string name(key);
    const bool plain = key.size() <= 40 && std::all_of(key.begin(), key.end(), [](char c) {
                           // isalnum is undefined for negative values, which a plain char can hold
                           // for non-ASCII bytes, hence the cast.
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' ||
                                  c == '[' || c == ']' || c == '.' || c == ' ';
                       });
    if (!plain) name = engine::quotedExcerpt(key);
    if (path_.empty()) return name;
    if (key.empty()) return path_;
    return path_ + "." + name;
}

// Always throws. The typed methods rely on that: they use the value straight after a failed check
// without returning first.
void ConfigReader::Object::fail(std::string_view key, std::string_view what) const {
    const std::string path = pathOf(key);
    if (path.empty()) throw ConfigError(fmt::format("{}: {}", reader_.file(), what));
    throw ConfigError(fmt::format("{}: {}: {}", reader_.file(), path, what));
}

// Returns null only for an absent field that is not required; an absent required one throws. A
// field written as null is present, so it comes back as a value and then fails the caller's type
// check.
const json* ConfigReader::Object::find(std::string_view key, Presence presence,
                                       std::string_view expected) {
    // finish() accepts only names recorded here, so a new reading method has to go through find()
    // or its field is refused as unknown.
    read_.emplace(key);
    const auto it = node_.find(key);
    if (it == node_.end()) {
        if (presence == Presence::Required)
            fail(key, fmt::format("missing field (expected {})", expected));
        return nullptr;
    }
    return &*it;
}

// As in the other typed methods, an absent optional field leaves `out` alone, so the caller can
// set a default beforehand.
void ConfigReader::Object::number(std::string_view key, float& out, NumberBound bound,
                                  Presence presence) {
    const std::string expected = boundText(bound);
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (!value->is_number()) fail(key, expectedGot(expected, *value));
    const double v = value->get<double>();
    if (!fitsFloat(v) || !withinBound(v, bound)) fail(key, expectedGot(expected, *value));
    out = static_cast<float>(v);
}

void ConfigReader::Object::integer(std::string_view key, std::int32_t& out, std::int32_t min,
                                   std::int32_t max, Presence presence) {
    const std::string expected = fmt::format("a whole number from {} to {}", min, max);
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (!value->is_number()) fail(key, expectedGot(expected, *value));
    // A double holds every 32-bit integer exactly, so the comparisons are exact, and the range is
    // checked before the cast, which would be undefined for a value that does not fit. 3.0 passes
    // as 3, while 3.5 fails the floor test.
    const double v = value->get<double>();
    if (v != std::floor(v) || v < min || v > max) fail(key, expectedGot(expected, *value));
    out = static_cast<std::int32_t>(v);
}

void ConfigReader::Object::boolean(std::string_view key, bool& out, Presence presence) {
    const json* value = find(key, presence, "true or false");
    if (!value) return;
    // No conversions: 1, 0 and the text "true" are refused.
    if (!value->is_boolean()) fail(key, expectedGot("true or false", *value));
    out = value->get<bool>();
}

void ConfigReader::Object::string(std::string_view key, std::string& out, Presence presence) {
    const json* value = find(key, presence, "a text");
    if (!value) return;
    if (!value->is_string()) fail(key, expectedGot("a text", *value));
    out = value->get<std::string>();
}

void ConfigReader::Object::vec3(std::string_view key, glm::vec3& out, float min, float max,
                                Presence presence) {
    const std::string expected = fmt::format("a list of 3 numbers from {} to {}", min, max);
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (!value->is_array() || value->size() != 3) fail(key, expectedGot(expected, *value));
    // Filled apart from `out`, so a bad third number does not leave the caller with two new
    // components and an old one.
    glm::vec3 result;
    for (int i = 0; i < 3; ++i) {
        const json& c = (*value)[static_cast<std::size_t>(i)];
        // The error names the component: with a maximum of 5, [1, 9, 2] fails at index 1 with "got
        // 9".
        if (!c.is_number() || c.get<double>() < min || c.get<double>() > max)
            fail(fmt::format("{}[{}]", key, i), expectedGot(expected, c));
        result[i] = c.get<float>();
    }
    out = result;
}

// Sets one bit per listed layer: [0, 3] gives 1 | 8 = 9. An empty list gives 0, and a layer named
// twice changes nothing.
void ConfigReader::Object::layerMask(std::string_view key, std::uint32_t& out, Presence presence) {
    const char* expected = "a list of layer numbers from 0 to 31";
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (!value->is_array()) fail(key, expectedGot(expected, *value));
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const json& layer = (*value)[i];
        const bool whole =
            layer.is_number() && layer.get<double>() == std::floor(layer.get<double>());
        // The range also guards the shift below, which is undefined for 32 or more on a 32-bit
        // value. The one being shifted is unsigned so that layer 31 can use the top bit.
        if (!whole || layer.get<double>() < 0 || layer.get<double>() > 31)
            fail(fmt::format("{}[{}]", key, i), expectedGot("a layer number from 0 to 31", layer));
        mask |= std::uint32_t{1} << layer.get<int>();
    }
    out = mask;
}

void ConfigReader::Object::object(std::string_view key, const std::function<void(Object&)>& read,
                                  Presence presence) {
    const json* value = find(key, presence, "an object");
    if (!value) return;
    if (!value->is_object()) fail(key, expectedGot("an object", *value));
    // The inner Object has its own record of names read, so its finish() judges only its own
    // fields. The full path goes with it for errors at any depth.
    Object inner(reader_, *value, pathOf(key));
    read(inner);
    inner.finish();
}

// Calls `read` once per entry, in file order, with its index. Entries before a bad one have
// already been handed over when the error is thrown. An absent optional list calls nothing, and
// minSize is then not applied.
void ConfigReader::Object::objects(std::string_view key, std::size_t minSize,
                                   const std::function<void(Object&, std::size_t)>& read,
                                   Presence presence) {
    const std::string expected = minSize == 0 ? std::string("a list of objects")
                                              : fmt::format("a list of at least {} object{}",
                                                            minSize, minSize == 1 ? "" : "s");
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (!value->is_array()) fail(key, expectedGot(expected, *value));
    if (value->size() < minSize)
        fail(key, fmt::format("expected {}, got {} entries", expected, value->size()));
    for (std::size_t i = 0; i < value->size(); ++i) {
        const std::string entry = fmt::format("{}[{}]", key, i);
        const json& element = (*value)[i];
        if (!element.is_object()) fail(entry, expectedGot("an object", element));
        Object inner(reader_, element, pathOf(entry));
        read(inner, i);
        inner.finish();
    }
}

// Gives the index of the matching text, so the order of `choices` has to agree with what the
// caller does with the number. The match is exact, including case.
void ConfigReader::Object::choice(std::string_view key, std::size_t& out,
                                  const std::string_view* choices, std::size_t count,
                                  Presence presence) {
    std::string expected = "one of";
    for (std::size_t i = 0; i < count; ++i)
        expected += fmt::format("{} \"{}\"", i == 0 ? "" : ",", choices[i]);
    const json* value = find(key, presence, expected);
    if (!value) return;
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        for (std::size_t i = 0; i < count; ++i) {
            if (choices[i] == text) {
                out = i;
                return;
            }
        }
    }
    // Reached by a value that is not a text as well as by a text that matches no choice.
    fail(key, expectedGot(expected, *value));
}

// Without this a misspelled optional field would pass unnoticed and its default would stay in use.
// It has to run after the callback, once the names are recorded.
void ConfigReader::Object::finish() {
    for (const auto& [name, value] : node_.items()) {
        if (!read_.contains(name)) fail(name, "unknown field");
    }
}

}  // namespace drill
