// Any bytes as a login response and as "login.dat": checking either fails with a text or gives a record;
// a stored record writes back to a file that reads as the same record.
#include "app/portal/LoginFile.h"
#include "app/portal/PartnerRecordCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto response = app::PartnerRecordCheck::read(bytes); !response && response.error().empty()) {
        std::abort();
    }
    auto record = app::LoginFile::deserialize(bytes);
    if (!record) {
        if (record.error().empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = app::LoginFile::serialize(*record);
    auto again = app::LoginFile::deserialize(written);
    if (!again || app::LoginFile::serialize(*again) != written) {
        std::abort();
    }
    return 0;
}
