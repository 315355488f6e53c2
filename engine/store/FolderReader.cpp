#include "engine/store/FolderReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::fs {

FolderReader::FolderReader(const std::filesystem::path& folder)
    : mFolder(folder.native()), mFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      mBuffer(4096, '\0') {}

FolderReader::~FolderReader() {
    if (mFd >= 0) {
        ::close(mFd);
    }
}

Result<std::string_view> FolderReader::read(std::string_view fileName) {
    mName.assign(fileName);
    // Non-blocking, so that a pipe put where a file was listed answers at once instead of waiting for a
    // writer; a folder under the name fails its read.
    const int fd = mFd >= 0 ? ::openat(mFd, mName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (fd < 0) {
        return Result<std::string_view>::failure("cannot open " + mFolder + "/" + mName);
    }
    std::size_t got = 0;
    bool failed = false;
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, mBuffer.data() + got, mBuffer.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed = true;
            error = errno;
            break;
        }
        got += static_cast<std::size_t>(n);
        // A regular file answers less than was asked only at its end; a full buffer may have more behind it.
        if (got < mBuffer.size()) {
            break;
        }
        mBuffer.resize(mBuffer.size() * 2);
    }
    // Only an odd answer pays for a stat: what is not a regular file is refused as readAll refuses it.
    struct stat info {};
    const bool regular = (!failed && got > 0) || (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode));
    ::close(fd);
    if (!regular) {
        return Result<std::string_view>::failure("cannot read " + mFolder + "/" + mName);
    }
    if (failed) {
        return Result<std::string_view>::failure("cannot read " + mFolder + "/" + mName + ": " +
                                                 std::strerror(error));
    }
    return std::string_view(mBuffer.data(), got);
}

} // namespace engine::fs
