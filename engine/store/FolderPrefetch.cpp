#include "engine/store/FolderPrefetch.h"

#include "engine/core/Processors.h"
#include "engine/store/FolderReader.h"

#include <algorithm>

namespace engine::fs {

namespace {

// Fewer files than this are read by one thread: starting another costs more than it saves.
constexpr std::size_t FILES_PER_THREAD = 256;

} // namespace

unsigned FolderPrefetch::helperThreads(unsigned most) {
    return std::clamp(usableProcessors() - 1, 1U, std::max(most, 1U));
}

FolderPrefetch::FolderPrefetch(const std::filesystem::path& folder, const std::vector<std::string>& fileNames,
                               unsigned threads)
    : mFolder(folder), mNames(fileNames) {
    const std::size_t count = fileNames.size();
    if (count == 0) {
        return;
    }
    const std::size_t parts =
        std::clamp<std::size_t>((count + FILES_PER_THREAD - 1) / FILES_PER_THREAD, 1, std::max(threads, 1U));
    // Every part is in place before the first thread starts: a thread holds a reference to its own.
    mParts.resize(parts);
    for (std::size_t i = 0; i < parts; ++i) {
        mParts[i].first = count * i / parts;
        mParts[i].last = count * (i + 1) / parts;
    }
    for (Part& part : mParts) {
        part.done = std::async(std::launch::async, [this, &part] { readPart(part); });
    }
}

FolderPrefetch::~FolderPrefetch() {
    mStopped = true;
    for (Part& part : mParts) {
        if (part.done.valid()) {
            part.done.wait();
        }
    }
}

void FolderPrefetch::readPart(Part& part) {
    FolderReader reader(mFolder);
    part.ends.reserve(part.last - part.first);
    for (std::size_t i = part.first; i < part.last; ++i) {
        if (mStopped.load(std::memory_order_relaxed)) {
            // What is left is never asked for: the owner is going away.
            part.failures.emplace_back(i, "stopped");
        } else if (const auto bytes = reader.read(mNames[i])) {
            part.bytes.append(*bytes);
        } else {
            part.failures.emplace_back(i, bytes.error());
        }
        part.ends.push_back(part.bytes.size());
    }
}

Result<std::string_view> FolderPrefetch::read(std::size_t index) {
    const auto part =
        std::find_if(mParts.begin(), mParts.end(), [&](const Part& p) { return index < p.last; });
    if (index >= mNames.size() || part == mParts.end()) {
        return Result<std::string_view>::failure("no listed file " + std::to_string(index) + " in " +
                                                 mFolder.string());
    }
    if (!part->ready) {
        part->done.get();
        part->ready = true;
    }
    for (const auto& [failed, why] : part->failures) {
        if (failed == index) {
            return Result<std::string_view>::failure(why);
        }
    }
    const std::size_t local = index - part->first;
    const std::size_t begin = local == 0 ? 0 : part->ends[local - 1];
    return std::string_view(part->bytes).substr(begin, part->ends[local] - begin);
}

} // namespace engine::fs
