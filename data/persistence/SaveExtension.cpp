/*
 * Turns a record into text for the preference store and back. Save runs the record through its
 * to_json, MessagePack and Base64 and writes the result; Load undoes these steps in reverse order,
 * with size and shape checked before anything is built. Failures inside the conversions travel as
 * exceptions, which Save and Load turn into log lines and a result. No state is kept here between
 * calls, so Save knows nothing of an earlier Load: after StoreFailed the caller itself must hold
 * back from saving under that key.
 */
#include "data/persistence/SaveExtension.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/persistence/MessagePackShape.h"
#include "data/persistence/PlayerDataJson.h"
#include "engine/storage/Base64.h"

namespace drill {

namespace {

// Keeps an unreadable stored text under a backup key: the first free one, or the one that
// already holds the same text. Returns the key used.
std::string keepUnreadable(engine::PreferenceStore& store, const std::string& key,
                           const std::string& text) {
    // For "saveKey" the candidates are "saveKey.unreadable", "saveKey.unreadable.2",
    // "saveKey.unreadable.3" and so on; no key ends in ".1".
    const std::string base = SaveExtension::unreadableKeyOf(key);
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : fmt::format("{}.{}", base, n);
        const auto existing = store.getString(candidate);
        if (!existing) {
            store.setString(candidate, text);
            return candidate;
        }
        // Loading the same unreadable text at every start reuses its copy, so copies do not pile
        // up.
        if (*existing == text) return candidate;
    }
}

}  // namespace

std::string SaveExtension::KeepUnreadable(engine::PreferenceStore& store, const std::string& key,
                                          const std::string& text) {
    return keepUnreadable(store, key, text);
}

template <class T>
std::string SaveExtension::toStoredText(const T& value) {
    const std::vector<std::uint8_t> bytes = nlohmann::ordered_json::to_msgpack(value);
    return engine::Base64::encode(bytes);
}

template <class T>
T SaveExtension::fromStoredText(const std::string& text) {
    // Checked before decoding: Base64 packs 3 bytes into 4 characters, so the 65536 allowed
    // characters never decode to more than 49152 bytes.
    if (text.size() > kMaxStoredTextSize)
        throw std::invalid_argument(
            fmt::format("too long: {} characters, at most {}", text.size(), kMaxStoredTextSize));
    const auto bytes = engine::Base64::decode(text);
    if (!bytes) throw std::invalid_argument("not Base64");
    return fromMessagePack<T>(*bytes);
}

template <class T>
T SaveExtension::fromMessagePack(std::span<const std::uint8_t> bytes) {
    // nlohmann's reader recurses once per nesting level and inserts map keys in linear time,
    // so the shape is checked first: deep or huge input never reaches it.
    if (const auto problem = checkMessagePackShape(bytes, MessagePackLimits{})) {
        throw std::invalid_argument(
            problem->beyondLimits ? fmt::format("beyond a record's limits: {}", problem->reason)
                                  : fmt::format("not MessagePack: {}", problem->reason));
    }
    nlohmann::ordered_json j;
    try {
        j = nlohmann::ordered_json::from_msgpack(bytes);
    } catch (const nlohmann::json::exception&) {
        throw std::invalid_argument("not MessagePack");
    }
    // Starts from the type's own defaults, which is what a field missing from the stored record
    // keeps; Load's defaultValue plays no part here. If from_json throws halfway, the partly
    // filled value is dropped with this call.
    T value{};
    try {
        j.get_to(value);
    } catch (const std::exception& e) {
        throw std::invalid_argument(fmt::format("not a record: {}", e.what()));
    }
    return value;
}

template <class T>
bool SaveExtension::Save(engine::PreferenceStore& store, const T& value, const std::string& key,
                         engine::Log& log) {
    std::string text;
    try {
        text = toStoredText(value);
    } catch (const std::exception& e) {
        log.error(fmt::format("\"{}\": the record was not saved ({})", key, e.what()));
        return false;
    }
    try {
        // A pending key goes on to save() even when the texts match, so true is not returned for a
        // write that is still waiting. With nothing stored, getString gives an empty optional,
        // which equals no text, and the record is written.
        if (!store.isPending(key) && store.getString(key) == text) return true;
    } catch (const engine::StorageError&) {
        // Not readable now: write it anyway.
    }
    std::string why;
    if (store.save(key, text, &why)) return true;
    log.error(fmt::format("\"{}\": the record was not saved ({})", key, why));
    return false;
}

template <class T>
T SaveExtension::Load(engine::PreferenceStore& store, const std::string& key, T defaultValue,
                      engine::Log& log, LoadOutcome* outcome) {
    LoadOutcome ignored;
    LoadOutcome& result = outcome ? *outcome : ignored;
    std::optional<std::string> text;
    try {
        text = store.getString(key);
    } catch (const engine::StorageError& e) {
        // A failed read is kept apart from NothingStored: a record may well be there, and a caller
        // that took it for a first start would overwrite it.
        result = LoadOutcome::StoreFailed;
        log.error(fmt::format(
            "\"{}\": the stored record cannot be read ({}); playing with a new record that will "
            "not be saved, so the stored progress stays as it is",
            key, e.what()));
        return defaultValue;
    }
    if (!text) {
        result = LoadOutcome::NothingStored;
        return defaultValue;
    }
    try {
        T value = fromStoredText<T>(*text);
        result = LoadOutcome::Loaded;
        return value;
    } catch (const std::exception& e) {
        std::string kept;
        try {
            // The copy is made before the outcome is set. Unreadable therefore means that a copy
            // exists; if keepUnreadable throws, the assignment below is skipped and the handler
            // reports StoreFailed instead. The text under key itself is left alone in both cases.
            kept = fmt::format("the stored text is kept under \"{}\"",
                               keepUnreadable(store, key, *text));
            result = LoadOutcome::Unreadable;
        } catch (const engine::StorageError& storeError) {
            // With no copy, a save would destroy the only one: keep the store as it is.
            kept = fmt::format(
                "the stored text could not be kept ({}), so the new record will not be saved",
                storeError.what());
            result = LoadOutcome::StoreFailed;
        }
        log.error(
            fmt::format("\"{}\": the stored record cannot be read ({}); using a new record; {}",
                        key, e.what(), kept));
        return defaultValue;
    }
}

// The template bodies are only in this file, so calls from other files link only for the types
// instantiated here.
template bool SaveExtension::Save<PlayerData>(engine::PreferenceStore&, const PlayerData&,
                                              const std::string&, engine::Log&);
template PlayerData SaveExtension::Load<PlayerData>(engine::PreferenceStore&, const std::string&,
                                                    PlayerData, engine::Log&, LoadOutcome*);
template std::string SaveExtension::toStoredText<PlayerData>(const PlayerData&);
template PlayerData SaveExtension::fromStoredText<PlayerData>(const std::string&);
template PlayerData SaveExtension::fromMessagePack<PlayerData>(std::span<const std::uint8_t>);

}  // namespace drill
