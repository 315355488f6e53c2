#pragma once

#include <filesystem>
#include <string>

namespace democatalogue {

// The server's self-signed certificate for "localhost", 127.0.0.1 and ::1. It is made on first start and
// reused while it loads, matches its key and is not about to expire. The certificate doubles as the CA file
// that clients trust; the key file is readable by its owner only.
class Certificate {
public:
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
    bool created = false;

    // False with the reason in error when no usable pair exists and none could be written.
    static bool ensure(const std::filesystem::path& folder, Certificate& result, std::string& error);
};

} // namespace democatalogue
