// The bytes inside the stored text: MessagePack read into the player record. Reaches the
// record reader without the fuzzer having to find Base64 first.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using drill::PlayerData;
    using drill::SaveExtension;
    PlayerData record;
    try {
        record = SaveExtension::fromMessagePack<PlayerData>(std::span(data, size));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    drill_fuzz::checkStoredRoundTrip(record);
    return 0;
}
