#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::fs {

using Path = std::filesystem::path;

[[nodiscard]] bool fileExists(const Path& path);
[[nodiscard]] bool folderExists(const Path& path);
Status createFolder(const Path& path);
Status deleteFile(const Path& path);
Status deleteFolder(const Path& path);

[[nodiscard]] Result<std::string> readAll(const Path& path);
[[nodiscard]] Result<std::string> readAll(const char* path);

// Replaces the file as a whole or not at all: a temporary file in the same folder is written, flushed and
// synced, then renamed over the target, and the folder is synced so the rename survives a power cut.
Status writeAtomic(const Path& path, std::string_view bytes);

// Like writeAtomic, but without waiting for the data to reach the disk: readers see the old file or the
// new one, never a mix, yet after a power cut either may be there (or an empty file). For files that can
// be rebuilt, written in batches; syncFileSystem() then makes the whole batch durable at once.
Status writeReplacing(const Path& path, std::string_view bytes);
// Replaces target with the bytes of source, as writeAtomic does, without writing them again where the two
// share a file system: target becomes a second name of source's file (files are only ever replaced, never
// changed in place, so the two stay the same). Across file systems the bytes are copied.
Status replaceWithLink(const Path& source, const Path& target);
// Waits until everything written to the file system that holds path has reached the disk.
Status syncFileSystem(const Path& path);

// Files of a folder (not recursive) whose names match a pattern of the form "*.ext" or "*"; full paths in
// ordinal order, so load orders are the same on every run.
[[nodiscard]] std::vector<Path> listFiles(const Path& folder, std::string_view pattern);
// The same files' names alone.
[[nodiscard]] std::vector<std::string> listFileNames(const Path& folder, std::string_view pattern);

// "file:///absolute/path".
[[nodiscard]] std::string fileUrl(const Path& path);

// The app's persistent data folder: the one set (--data-dir, tests), otherwise $XDG_DATA_HOME/showcase, or
// ~/.local/share/showcase when XDG_DATA_HOME is unset. The folder is not created here.
[[nodiscard]] Path persistentDataPath();
void setPersistentDataPath(const Path& path);

// A name that is safe to use as one file name inside a folder: not empty, not "." or "..", no "/" or "\\",
// no control character, at most 200 bytes. Names that come from the network are checked with it before they
// become paths.
[[nodiscard]] bool isPlainFileName(std::string_view name);

} // namespace engine::fs
