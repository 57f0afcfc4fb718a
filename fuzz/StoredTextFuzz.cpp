// The stored player record as the preference store hands it over: Base64 text of MessagePack.
// A text either reads as a record that saves back to a text reading the same, or is refused
// with std::invalid_argument; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "engine/storage/Base64.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using drill::PlayerData;
    using drill::SaveExtension;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // Strict Base64: every accepted text is the one encoding of its bytes.
    if (const auto bytes = engine::Base64::decode(text))
        FUZZ_CHECK(engine::Base64::encode(*bytes) == text);

    PlayerData record;
    try {
        record = SaveExtension::fromStoredText<PlayerData>(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    drill_fuzz::checkStoredRoundTrip(record);
    return 0;
}
