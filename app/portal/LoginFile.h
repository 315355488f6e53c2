#pragma once

#include "app/shared/LoginObject.h"
#include "engine/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

// The byte layout of "login.dat": one partner record with its persisted members (the outcome of the login
// that made it, name, logo path, colours, the logo as PNG), as JSON that this program alone writes and
// reads. It has no place for a password, a header or a cookie: the credentials live in the credential
// store only.
class LoginFile {
public:
    static constexpr const char* FORMAT = "showcase.login";
    static constexpr int FORMAT_VERSION = 1;
    static constexpr std::size_t MAX_FILE_BYTES = 4U * 1024U * 1024U;

    [[nodiscard]] static std::string serialize(const LoginObject& record);
    // Fails with a text for anything this program did not write.
    [[nodiscard]] static engine::Result<LoginObject> deserialize(std::string_view bytes);
};

} // namespace app
