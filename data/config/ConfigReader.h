#pragma once
// Reads the fields of a designer JSON file with checks, so every loader reports a bad file the
// same way: one ConfigError naming the file, the field path and what was expected.
//
// Use: open a file, read each field of an object into its record member (a field that is not in
// the file leaves the member as it is, unless it is required), then finish() the object, which
// rejects any field that was not read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "data/config/ConfigError.h"

namespace drill {

enum class NumberBound { Any, NonNegative, Positive };
enum class Presence { Optional, Required };

class ConfigReader {
public:
    // A designer file is a few kilobytes; a bigger one (or a pipe, a device) is not read.
    static constexpr std::size_t kMaxFileBytes = 4 << 20;

    // Parses the file; throws ConfigError when it is missing or is not JSON.
    static ConfigReader open(const std::string& file);

    // The same for text already in memory; file names it in messages.
    static ConfigReader parse(const std::string& file, std::string_view text);

    ConfigReader(ConfigReader&&) noexcept;
    ~ConfigReader();

    // Reading position in one JSON object. Holds references into its reader: use it while the
    // reader lives.
    class Object {
    public:
        void number(std::string_view key, float& out, NumberBound bound = NumberBound::Any,
                    Presence presence = Presence::Optional);
        void integer(std::string_view key, std::int32_t& out, std::int32_t min, std::int32_t max,
                     Presence presence = Presence::Optional);
        void boolean(std::string_view key, bool& out, Presence presence = Presence::Optional);
        void string(std::string_view key, std::string& out, Presence presence = Presence::Optional);
        // A list of three numbers: [x, y, z].
        void vec3(std::string_view key, glm::vec3& out, float min, float max,
                  Presence presence = Presence::Optional);
        // A list of layer numbers 0..31, stored as a bit mask.
        void layerMask(std::string_view key, std::uint32_t& out,
                       Presence presence = Presence::Optional);
        // A nested object.
        void object(std::string_view key, const std::function<void(Object&)>& read,
                    Presence presence = Presence::Optional);
        // A list of objects; read is called for each, in order. minSize of 0 allows an empty list.
        void objects(std::string_view key, std::size_t minSize,
                     const std::function<void(Object&, std::size_t index)>& read,
                     Presence presence = Presence::Optional);
        // A string naming one of choices; gives its index.
        void choice(std::string_view key, std::size_t& out, const std::string_view* choices,
                    std::size_t count, Presence presence = Presence::Optional);

        // Rejects the first field (in the file's order of names) that was not read.
        void finish();

        // Fails with "<file>: <path of key>: <what>".
        [[noreturn]] void fail(std::string_view key, std::string_view what) const;
        // The path of a field of this object, as messages show it: "mineables[3].Reward".
        std::string pathOf(std::string_view key) const;

    private:
        friend class ConfigReader;
        Object(const ConfigReader& reader, const nlohmann::json& node, std::string path)
            : reader_(reader), node_(node), path_(std::move(path)) {}
        const nlohmann::json* find(std::string_view key, Presence presence,
                                   std::string_view expected);

        const ConfigReader& reader_;
        const nlohmann::json& node_;
        std::string path_;
        std::set<std::string, std::less<>> read_;
    };

    // Reads the top-level object and finishes it.
    void read(const std::function<void(Object&)>& readRoot) const;
    // Reads the whole document into a new T (starting from T's defaults).
    template <class T>
    T into(void (*readRoot)(Object&, T&)) const {
        T value;
        read([&](Object& o) { readRoot(o, value); });
        return value;
    }

    const std::string& file() const { return file_; }

private:
    ConfigReader(std::string file, std::unique_ptr<nlohmann::json> document);

    std::string file_;
    std::unique_ptr<nlohmann::json> document_;
};

}  // namespace drill
