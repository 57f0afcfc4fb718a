#pragma once
// Saving a record in the preference store as one text entry: the record's JSON form, packed as
// MessagePack (field names kept), as standard Base64 text.
//
// Defined for PlayerData; another record type needs its to_json/from_json (ordered_json) and a
// line of explicit instantiation in SaveExtension.cpp.

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace drill {

class SaveExtension {
public:
    // Stores value under key, replacing what was there; skips the write when the stored text is
    // already the same. A failed write is logged and gives false.
    template <class T>
    static bool Save(engine::PreferenceStore& store, const T& value, const std::string& key,
                     engine::Log& log);

    // The record stored under key, or defaultValue when nothing is stored. Fields missing from
    // the stored record keep the type's defaults; extra fields are ignored. A stored text that
    // cannot be read gives defaultValue, one log line, and a copy of the text under
    // unreadableKeyOf(key) (or a numbered key after it, so an older copy is not overwritten).
    template <class T>
    static T Load(engine::PreferenceStore& store, const std::string& key, T defaultValue,
                  engine::Log& log);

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
};

}  // namespace drill
