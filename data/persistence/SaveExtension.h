#pragma once
// Saving a record in the preference store as one text entry: the record's JSON form, packed as
// MessagePack (field names kept), as standard Base64 text.
//
// Defined for PlayerData; another record type needs its to_json/from_json (ordered_json) and a
// line of explicit instantiation in SaveExtension.cpp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace drill {

class SaveExtension {
public:
    // A stored text longer than this is unreadable: a real record is a few hundred characters.
    static constexpr std::size_t kMaxStoredTextSize = 64 * 1024;

    enum class LoadOutcome {
        Loaded,
        NothingStored,
        Unreadable,   // the text was kept under unreadableKeyOf(key); saving over it is safe
        StoreFailed,  // the store could not be read (or the text not kept): do not save over it
    };

    // Stores value under key, replacing what was there; skips the write when the stored text is
    // already the same. A failed write is logged and gives false; the store keeps the text and
    // writes it at its next retryPending.
    template <class T>
    [[nodiscard]] static bool Save(engine::PreferenceStore& store, const T& value,
                                   const std::string& key, engine::Log& log);

    // The record stored under key, or defaultValue when nothing is stored. Fields missing from
    // the stored record keep the type's defaults; extra fields are ignored. A stored text that
    // cannot be read gives defaultValue, one log line, and a copy of the text under
    // unreadableKeyOf(key) (or a numbered key after it, so an older copy is not overwritten).
    // A text beyond kMaxStoredTextSize, nested too deeply, too big, or holding a value that no
    // game writes is unreadable too. outcome, when given, says which case it was.
    template <class T>
    static T Load(engine::PreferenceStore& store, const std::string& key, T defaultValue,
                  engine::Log& log, LoadOutcome* outcome = nullptr);

    static std::string unreadableKeyOf(const std::string& key) { return key + ".unreadable"; }
    // Keeps an unreadable stored text under unreadableKeyOf(key), or the first numbered key after
    // it that is free or already holds the same text. Returns the key used; throws StorageError.
    static std::string KeepUnreadable(engine::PreferenceStore& store, const std::string& key,
                                      const std::string& text);

    // The stored text of a record, and back (nullopt-like failure: throws std::exception with the
    // reason, e.g. "not Base64").
    template <class T>
    static std::string toStoredText(const T& value);
    template <class T>
    static T fromStoredText(const std::string& text);
    // The same from the bytes the Base64 text holds.
    template <class T>
    static T fromMessagePack(std::span<const std::uint8_t> bytes);
};

}  // namespace drill
