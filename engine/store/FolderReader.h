#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::fs {

// Reads whole files of one folder by name, for a pass over thousands of small files: the folder is opened
// once and each file costs one open relative to it and, for a file that fits the reused buffer, one read
// (no stat, no allocation). The failures are worded as readAll words them, with the file's full path.
class FolderReader {
public:
    explicit FolderReader(const std::filesystem::path& folder);
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader();

    // The bytes of the file named fileName in the folder; they stay valid until the next read.
    [[nodiscard]] Result<std::string_view> read(std::string_view fileName);

private:
    std::string mFolder;
    int mFd = -1;
    std::string mBuffer;
    std::string mName;
};

} // namespace engine::fs
