// Any bytes as a record file: reading either fails with a text or gives a record that writes back to a
// file that reads as the same record.
#include "app/shared/ModelInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto record = app::ModelInfo::deserialize(bytes);
    if (!record) {
        if (record.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = record->serialize();
    auto again = app::ModelInfo::deserialize(written);
    if (!again || again->serialize() != written) {
        std::abort();
    }
    return 0;
}
