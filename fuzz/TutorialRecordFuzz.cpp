// The tutorial's stored progress, a JSON text under "TutorialDataController": a text reads as a
// record that saves back to a text reading the same, or is refused with std::invalid_argument.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "flow/tutorial/TutorialDataController.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using drill::TutorialDataController;
    const std::string text(reinterpret_cast<const char*>(data), size);
    drill::TutorialData record;
    try {
        record = TutorialDataController::FromJson(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const drill::TutorialData again =
        TutorialDataController::FromJson(TutorialDataController::ToJson(record));
    FUZZ_CHECK(again.CompletedNodes == record.CompletedNodes);
    return 0;
}
