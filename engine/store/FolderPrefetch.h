#pragma once

#include "engine/core/Result.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace engine::fs {

// Reads a listed set of files of one folder ahead of their use, on threads of its own, so that the reading
// overlaps whatever the caller does meanwhile (a sync parses its feed while its thousands of record files
// come in). The names are split into contiguous parts, one per thread; asking for a file waits for its part.
// A file changed after its part was read is not seen: the caller reads such files itself.
class FolderPrefetch {
public:
    // fileNames must outlive this object and stay unchanged. At most `threads` threads are started (at least
    // one when there is anything to read).
    FolderPrefetch(const std::filesystem::path& folder, const std::vector<std::string>& fileNames,
                   unsigned threads);
    FolderPrefetch(const FolderPrefetch&) = delete;
    FolderPrefetch& operator=(const FolderPrefetch&) = delete;
    // Stops the parts not yet read and waits for the threads.
    ~FolderPrefetch();

    // The bytes of fileNames[index], or its reading's failure as FolderReader words it. They stay valid while
    // this object lives. Asked from one thread at a time.
    [[nodiscard]] Result<std::string_view> read(std::size_t index);

    // The threads worth starting for a pass beside the caller's own: the processors this process may run
    // on, less the caller's, within [1, most].
    [[nodiscard]] static unsigned helperThreads(unsigned most);

private:
    struct Part {
        std::size_t first = 0;
        std::size_t last = 0;
        // The files' bytes one after the other; ends[i] is where file first + i ends.
        std::string bytes;
        std::vector<std::size_t> ends;
        // The files that could not be read (their index) and why; a failed file takes no bytes.
        std::vector<std::pair<std::size_t, std::string>> failures;
        std::future<void> done;
        bool ready = false;
    };
    void readPart(Part& part);

    std::filesystem::path mFolder;
    const std::vector<std::string>& mNames;
    std::atomic<bool> mStopped{false};
    // Last, so that its threads are joined before the members they use go.
    std::vector<Part> mParts;
};

} // namespace engine::fs
