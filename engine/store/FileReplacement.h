#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine::fs {

// A file written piece by piece that replaces its target as a whole or not at all: the pieces go to a
// temporary file beside the target, commit() renames it over the target, and a replacement that is dropped
// unfinished (or abandoned) removes its temporary file. Readers of the target see the old file or the new
// one, never a part. Synced waits for the data (and the rename) to reach the disk.
class FileReplacement {
public:
    enum class Durability { Synced, Unsynced };

    // Fails when the temporary file cannot be made (no folder, no permission).
    static Result<std::unique_ptr<FileReplacement>> begin(const std::filesystem::path& target,
                                                          Durability durability = Durability::Synced);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    Status write(std::string_view bytes);
    // Forgets what was written so far (a redirected download starting over).
    Status restart();
    Status commit();
    void abandon();

    [[nodiscard]] std::uint64_t size() const { return mSize; }

    // A temporary name beside target: "<target>.tmp-<pid>-<hex>". Every temporary file this program writes
    // is named so, which is how a later run tells the leftovers of a killed one from other files.
    [[nodiscard]] static std::filesystem::path temporaryName(const std::filesystem::path& target);
    // Deletes the temporary files in folder (not below it) whose writer is no longer running; answers how
    // many. The files of a running process, this one included, are left alone.
    static int removeAbandoned(const std::filesystem::path& folder);
    [[nodiscard]] const std::filesystem::path& target() const { return mTarget; }

private:
    FileReplacement(std::filesystem::path target, std::filesystem::path temp, int fd, Durability durability);

    std::filesystem::path mTarget;
    std::filesystem::path mTemp;
    int mFd = -1;
    Durability mDurability;
    std::uint64_t mSize = 0;
};

} // namespace engine::fs
